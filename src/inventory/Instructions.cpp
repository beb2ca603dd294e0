// SPDX-License-Identifier: GPL-3.0-or-later
#include "inventory/Instructions.h"

namespace veltrana {

namespace {

// Each line break in these texts is a CR LF pair, including the blank lines between paragraphs,
// which are two pairs in a row.
const QString kCrLf = QStringLiteral("\r\n");

// What one drink means, for the statements that count drinks.
const char* const kEnglishOneDrink =
    "One drink means one can or bottle of beer (12 ounces), one glass of wine (5 ounces) or one shot "
    "of liquor (1.5 ounces).";
const char* const kSpanishOneDrink =
    "Un trago quiere decir una lata o botella de cerveza (12 onzas), una copa de vino (5 onzas) o una "
    "copita de licor (1.5 onzas).";

// Joins the fragments exactly as written, with no separator, so each fragment must carry its own
// trailing spaces. Decoding them as UTF-8 keeps the accented letters and the «» quotes of the
// Spanish texts.
QString join(std::initializer_list<const char*> fragments)
{
    QString text;
    for (const char* fragment : fragments)
        text += QString::fromUtf8(fragment);
    return text;
}

std::array<QString, kInstructionCount> englishTexts()
{
    // Five paragraphs of general instructions. The fourth one builds the one-drink sentence into
    // its middle, so that sentence appears here as well as in sections 1 and 3.
    const QString paragraphs[] = {
        join({"Many statements in this inventory are personal.  Your answers are confidential.  ",
              "Please answer each statement truthfully and honestly.  Court and driving records ",
              "may be used to check your answers, and dishonest answers will likely be detected."}),
        join({"A series of questions will be presented.  Read each statement carefully and choose ",
              "the answer that is accurate for you.  Press the Down Arrow key to highlight the ",
              "answer you select, then press the Enter key.  An answer is highlighted when it has ",
              "light blue around it."}),
        join({"To change your answer, use the Up and Down Arrow keys.  The answer you want must ",
              "be highlighted before you press the Enter key.  To hear a question again, press ",
              "the Tab key."}),
        join({"In this inventory, the words alcohol and drinking mean beer, wine and other liquor.  ",
              kEnglishOneDrink,
              "  The word drugs means prescription and non-prescription drugs, for example ",
              "marijuana, cocaine, crack, amphetamines, barbiturates and heroin."}),
        join({"If you have a question at any time, ask the testing supervisor for help.  ",
              "Press the Enter key to begin."}),
    };
    // The heading is followed by one blank line, and the paragraphs are separated by blank lines.
    // The i < 4 test leaves no break after the fifth paragraph, so the text ends on "Press the
    // Enter key to begin."
    QString general = QStringLiteral("General Instructions") + kCrLf + kCrLf;
    for (int i = 0; i < 5; ++i) {
        general += paragraphs[i];
        if (i < 4)
            general += kCrLf + kCrLf;
    }

    // The five leading spaces indent the closing prompt that ends each English section text.
    const QString begin = QStringLiteral("     Press Enter to begin.");
    // QLatin1String can be used for the one-drink text because that English sentence is plain
    // ASCII.
    const QString section1 =
        QStringLiteral("Section 1") + kCrLf + kCrLf +
        QStringLiteral("The statements in this section are to be answered TRUE or FALSE.") + kCrLf + kCrLf +
        QStringLiteral("If a statement is TRUE for you, highlight \"True\" and press Enter.") + kCrLf +
        kCrLf + QStringLiteral("If a statement is FALSE for you, highlight \"False\" and press Enter.") +
        kCrLf + kCrLf + QLatin1String(kEnglishOneDrink) + kCrLf + kCrLf + begin;

    // The 36 spaces push each sample rating label toward the middle of the line.
    const QString indent(36, QLatin1Char(' '));
    QString section2 =
        QStringLiteral("Section 2") + kCrLf + kCrLf +
        QStringLiteral("Rate each statement by selecting the answer that is accurate for you.  "
                       "For example:") +
        kCrLf + kCrLf;
    // Each of the four sample labels ends with its own CR LF. The blank line that follows
    // therefore needs only one more CR LF.
    for (const char* line : {"Rare or Never", "Sometimes", "Often", "Very Often or Always"})
        section2 += indent + QLatin1String(line) + kCrLf;
    section2 +=
        kCrLf + QStringLiteral("Highlight the answer you select, then press Enter.") + kCrLf + kCrLf + begin;

    const QString section3 =
        QStringLiteral("Section 3") + kCrLf + kCrLf +
        join({"The statements in this section describe you or your situation.  Select the answer ",
              "(1, 2, 3 or 4) that is accurate for you, then press Enter."}) +
        kCrLf + kCrLf + QLatin1String(kEnglishOneDrink) + kCrLf + kCrLf + begin;

    // The array order is the index order that RunInstructions::text uses: 0 for the general
    // instructions, 1 to 3 for the sections.
    return {general, section1, section2, section3};
}

std::array<QString, kInstructionCount> spanishTexts()
{
    // Unlike the English texts, each Spanish paragraph starts with a five-space indent instead of
    // being set off by a blank line.
    const QString indent5(5, QLatin1Char(' '));
    const QString paragraphs[] = {
        join({"Muchas de las frases de este cuestionario son personales.  Sus respuestas son ",
              "confidenciales.  Conteste cada frase con la verdad y con honestidad.  Se pueden usar ",
              "los registros de la corte y de manejo para comprobar sus respuestas, y es muy probable ",
              "que se descubra una respuesta que no sea sincera."}),
        join({"Se le presentará una serie de preguntas.  Lea cada frase con cuidado y escoja la ",
              "respuesta que sea correcta para usted.  Oprima la tecla de flecha Hacia Abajo para ",
              "iluminar la respuesta que escoja y luego oprima la tecla «Enter».  Una respuesta está ",
              "iluminada cuando tiene un borde azul claro alrededor."}),
        join({"Para cambiar su respuesta, use las teclas de flecha Hacia Arriba y Hacia Abajo.  La ",
              "respuesta que usted quiere debe estar iluminada antes de oprimir la tecla «Enter».  ",
              "Para escuchar una pregunta otra vez, oprima la tecla «Tab»."}),
        join({"En este cuestionario, las palabras alcohol y beber quieren decir cerveza, vino y otros ",
              "licores.  ", kSpanishOneDrink,
              "  La palabra drogas quiere decir drogas con receta médica y sin receta, por ",
              "ejemplo marihuana, cocaína, crack, anfetaminas, barbitúricos y heroína."}),
        join({"Si tiene alguna pregunta, pida ayuda a la persona que supervisa la prueba.  ",
              "Oprima la tecla «Enter» para comenzar."}),
    };
    // The heading and the paragraphs are separated by single CR LF pairs, with no blank lines. No
    // break follows the last paragraph.
    QString general = QStringLiteral("Instrucciones") + kCrLf;
    for (int i = 0; i < 5; ++i) {
        general += indent5 + paragraphs[i];
        if (i < 4)
            general += kCrLf;
    }

    // The Spanish section texts have no "Section N" heading and no blank lines. Section 1 is one
    // run of sentences ending with the prompt to press Enter.
    const QString section1 =
        join({"Conteste cada frase con «Cierto» o «Falso».  Si la frase es cierta para usted, ilumine ",
              "el área que dice «Cierto»; si es falsa, ilumine el área que dice «Falso».  Luego oprima ",
              "la tecla «Enter».  ", kSpanishOneDrink, "  Oprima la tecla «Enter» para comenzar."});

    // The numbered scale lines are indented by 12 spaces. The last line has no CR LF and no
    // closing prompt after it.
    const QString indent12(12, QLatin1Char(' '));
    const QString section2 =
        join({"Escoja la respuesta que mejor describa cómo es usted en este momento y oprima la ",
              "tecla «Enter».  Use esta escala:"}) +
        kCrLf + kCrLf + indent12 + QStringLiteral("1. Rara vez o nunca") + kCrLf + indent12 +
        QStringLiteral("2. A veces") + kCrLf + indent12 + QStringLiteral("3. Seguido o a menudo") + kCrLf +
        indent12 + QStringLiteral("4. Muy seguido o muy a menudo");

    // Section 3 ends with the one-drink sentence itself and adds no prompt to press Enter.
    const QString section3 =
        join({"Las frases de esta sección describen a su persona o sus circunstancias.  Ilumine el ",
              "número de la respuesta (1, 2, 3 o 4) que sea correcta para usted y oprima la tecla ",
              "«Enter».  ", kSpanishOneDrink});

    return {general, section1, section2, section3};
}

} // namespace

std::array<QString, kInstructionCount> instructionTexts(const QString& language)
{
    // Comparing in capitals makes "spanish" and "SPANISH" choose Spanish as well. Any other text,
    // including an empty one, gives the English texts.
    return language.toUpper() == QLatin1String("SPANISH") ? spanishTexts() : englishTexts();
}

} // namespace veltrana
