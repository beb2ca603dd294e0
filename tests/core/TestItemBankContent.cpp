// SPDX-License-Identifier: GPL-3.0-or-later
// The item database and sound files that the build puts in the program
// folder: structure of every item against the item blueprint, the answers
// whose numbers the scoring relies on, and the spoken files.
#include "inventory/Instructions.h"
#include "inventory/ItemBank.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace veltrana;

namespace {

// The folder the build fills with the item database and, when sounds are made, the sound files.
// Every test below reads this shipped output, not a fresh build.
const QString kProgramDir = QStringLiteral(VELTRANA_BUILD_PROGRAM_DIR);

// One blueprint line. keyed must read True or False on section 1 lines, and asks lists the
// expected answers on section 3 lines.
struct BlueprintRow
{
    int item = 0;
    int section = 0;
    QString scale;
    QString keyed;
    QString asks;
};

// Columns are found by header name, so their order in the blueprint may change. A missing column
// gives index -1, and QList::value then returns an empty string, which reads as 0 for item and
// section. An empty file yields no rows, which the size checks in the tests reject.
std::vector<BlueprintRow> readBlueprint()
{
    const QString text =
        QString::fromUtf8(test::readAll(test::sourceDataPath(QStringLiteral("blueprint.tsv"))));
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<BlueprintRow> rows;
    if (lines.isEmpty())
        return rows;
    const QStringList header = lines.takeFirst().split(QLatin1Char('\t'));
    const auto column = [&](const char* name) { return header.indexOf(QString::fromLatin1(name)); };
    const int item = column("item"), section = column("section"), scale = column("scale"),
              keyed = column("keyed"), asks = column("asks");
    // Lines with fewer cells fill the missing fields the same way, so a short line shows up as
    // item 0 and fails the range checks.
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        BlueprintRow row;
        row.item = cells.value(item).toInt();
        row.section = cells.value(section).toInt();
        row.scale = cells.value(scale);
        row.keyed = cells.value(keyed);
        row.asks = cells.value(asks);
        rows.push_back(row);
    }
    return rows;
}

// Loads both languages and the answer sheet grid types from the shipped database before each test.
// A fatal failure in SetUp keeps the test body from running.
class ShippedItemBank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ItemBank bank(ItemBank::pathInProgramDir(kProgramDir));
        for (const char* language : {"English", "Spanish"}) {
            auto rows = bank.rows(QString::fromLatin1(language));
            ASSERT_TRUE(rows) << rows.message.toStdString();
            m_rows[QString::fromLatin1(language)] = *rows;
        }
        auto types = bank.gridItemTypes();
        ASSERT_TRUE(types) << types.message.toStdString();
        m_gridTypes = *types;
    }

    // Items are numbered from 1 and stored from index 0, so item 1 is element 0 of the language's
    // rows.
    const ItemRow& item(const char* language, int id)
    {
        return m_rows[QString::fromLatin1(language)][id - 1];
    }

    // Rows per language name as returned by the database, in ID order.
    QHash<QString, std::vector<ItemRow>> m_rows;
    // One grid type per item, indexed like the rows.
    std::vector<int> m_gridTypes;
};

// Checks the RIFF header of a WAV file: PCM format chunk and a data chunk
// whose size fits the file. Returns an empty string when the file is good.
std::string wavProblem(const QString& path)
{
    // 44 bytes is the smallest canonical layout: a 12-byte RIFF header, a 24-byte format chunk and
    // an 8-byte data chunk header.
    const QByteArray bytes = test::readAll(path);
    if (bytes.size() < 44)
        return "shorter than a WAV header";
    // memcpy reads fields at any offset without alignment needs, and qFromLittleEndian gives the
    // WAV byte order the same meaning on any host.
    const auto u32 = [&](qsizetype at) {
        quint32 v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return qFromLittleEndian(v);
    };
    const auto u16 = [&](qsizetype at) {
        quint16 v = 0;
        std::memcpy(&v, bytes.constData() + at, 2);
        return qFromLittleEndian(v);
    };
    if (bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return "no RIFF/WAVE header";
    // The RIFF size counts everything after its first 8 bytes, so a 1000-byte file must store 992.
    if (u32(4) != static_cast<quint32>(bytes.size() - 8))
        return "RIFF size does not match the file";
    bool format = false;
    // Chunks start after the 12-byte RIFF/WAVE header, and each begins with an 8-byte id and size.
    // The loop walks them in file order and steps over chunks it does not know.
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = u32(at + 4);
        if (id == "fmt ") {
            // Offsets count from the chunk start: audio format 1 (PCM) at 8, one channel at 10, a
            // nonzero sample rate at 12 and 16 bits per sample at 22.
            if (size < 16 || u16(at + 8) != 1 || u16(at + 10) != 1 || u32(at + 12) == 0 || u16(at + 22) != 16)
                return "not 16-bit mono PCM";
            format = true;
        } else if (id == "data") {
            if (!format)
                return "data before the format chunk";
            // The end offset is summed in 64 bits, so a huge stored size cannot wrap around and
            // seem to fit inside the file.
            if (size == 0 || static_cast<quint64>(at) + 8 + size > static_cast<quint64>(bytes.size()))
                return "empty or cut data chunk";
            return {};
        }
        // A chunk of odd size is followed by one pad byte. A 16-byte format chunk at offset 12
        // leads to the next chunk at 12+8+16 = 36; size 17 would lead to 38.
        at += 8 + size + (size & 1);
    }
    return "no data chunk";
}

// The sound folder exists only when the build made sounds, and the sound tests skip without it.
bool soundsBuilt()
{
    return QDir(kProgramDir + QStringLiteral("/TAVTEST/sound")).exists();
}

} // namespace

TEST_F(ShippedItemBank, BothLanguagesHoldTheSameItemsInTheirSections)
{
    ItemBank bank(ItemBank::pathInProgramDir(kProgramDir));
    const auto languages = bank.languages();
    ASSERT_TRUE(languages);
    EXPECT_EQ(*languages, (QStringList{QStringLiteral("English"), QStringLiteral("Spanish")}));

    // Each language must hold 124 items in ID order, each with a non-blank question and exactly as
    // many non-blank answers as its section's entry in kSectionChoices.
    for (const auto& [language, rows] : m_rows.asKeyValueRange()) {
        ASSERT_EQ(rows.size(), 124u) << language.toStdString();
        for (int id = 1; id <= 124; ++id) {
            const ItemRow& row = rows[id - 1];
            const int section = sectionOfItem(id);
            EXPECT_EQ(row.id, id);
            EXPECT_FALSE(row.question.trimmed().isEmpty()) << language.toStdString() << " " << id;
            EXPECT_EQ(choiceCount(row), kSectionChoices[section]) << language.toStdString() << " " << id;
            for (int a = 0; a < choiceCount(row); ++a)
                EXPECT_FALSE(row.answers[a].trimmed().isEmpty()) << language.toStdString() << " " << id;
        }
    }
}

TEST_F(ShippedItemBank, AnswerSheetGridTypesFollowTheSections)
{
    ASSERT_EQ(m_gridTypes.size(), 124u);
    for (int id = 1; id <= 124; ++id) {
        // Section 3 items all fall into one grid of numbered answers, so the
        // answer sheet shows the three sections as three grids.
        const int expected = id <= 84 ? 0 : id <= 106 ? 3 : 2;
        // The failure output adds the English second answer, so a wrongly placed item can be told
        // apart by its answer set.
        EXPECT_EQ(m_gridTypes[id - 1], expected)
            << "item " << id << ": " << item("English", id).answers[1].toStdString();
    }
}

TEST_F(ShippedItemBank, FixedAnswersOfSectionsOneAndTwo)
{
    // The section 2 scale in each language, in answer order; the answer number is its position
    // plus one.
    const QStringList english2 = {QStringLiteral("Rare or Never"), QStringLiteral("Sometimes"),
                                  QStringLiteral("Often"), QStringLiteral("Very Often or Always")};
    const QStringList spanish2 = {QStringLiteral("Rara vez o nunca"), QStringLiteral("A veces"),
                                  QStringLiteral("Seguido o a menudo"),
                                  QStringLiteral("Muy seguido o muy a menudo")};
    // The Spanish scale is the one the Spanish section 2 instructions show.
    const QString spanishInstructions = instructionTexts(QStringLiteral("Spanish"))[2];
    // Each Spanish label must appear numbered in the instructions, as "1. Rara vez o nunca", so
    // the shown scale matches the stored answers.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(spanishInstructions.contains(QStringLiteral("%1. %2").arg(i + 1).arg(spanish2[i])));

    // Items 1 to 84 use True and False and items 85 to 106 use the four-step scale, word for word
    // in both languages. Section 3 answers are checked by phrase in a later test.
    for (int id = 1; id <= 106; ++id) {
        const ItemRow& en = item("English", id);
        const ItemRow& es = item("Spanish", id);
        if (id <= 84) {
            EXPECT_EQ(en.answers[0], QStringLiteral("True")) << id;
            EXPECT_EQ(en.answers[1], QStringLiteral("False")) << id;
            EXPECT_EQ(es.answers[0], QStringLiteral("Cierto")) << id;
            EXPECT_EQ(es.answers[1], QStringLiteral("Falso")) << id;
        } else {
            for (int a = 0; a < 4; ++a) {
                EXPECT_EQ(en.answers[a], english2[a]) << id;
                EXPECT_EQ(es.answers[a], spanish2[a]) << id;
            }
        }
    }
}

TEST_F(ShippedItemBank, ItemsAgreeWithTheBlueprint)
{
    const auto blueprint = readBlueprint();
    ASSERT_EQ(blueprint.size(), 124u);
    // Each blueprint line must name an item from 1 to 124 and the section sectionOfItem gives that
    // item. The English item must have that section's answer count.
    for (const BlueprintRow& row : blueprint) {
        ASSERT_GE(row.item, 1);
        ASSERT_LE(row.item, 124);
        EXPECT_EQ(row.section, sectionOfItem(row.item)) << "item " << row.item;
        const ItemRow& en = item("English", row.item);
        EXPECT_EQ(choiceCount(en), kSectionChoices[row.section]) << "item " << row.item;
        if (row.section == 1) {
            // The u"" literal compares with QString directly, without building a temporary
            // QString.
            EXPECT_TRUE(row.keyed == u"True" || row.keyed == u"False") << "item " << row.item;
        } else if (row.section == 3) {
            // The blueprint lists the four answers it expects, in order.
            EXPECT_TRUE(row.asks.contains(QStringLiteral("Answers: 1 "))) << "item " << row.item;
        }
    }
}

// The answers whose numbers the scoring, the answer floors, the substance use
// criteria and the significant-item texts rely on: each answer must say what
// its number stands for, in both languages.
TEST_F(ShippedItemBank, NumberedAnswersMeanWhatTheScoringExpects)
{
    // One section 3 item with a phrase for each of its four answers in each language. contains,
    // not equality, lets an answer carry more words around its phrase.
    struct Case
    {
        int item;
        std::array<const char*, 4> english; // a phrase each answer must contain
        std::array<const char*, 4> spanish;
    };
    const Case cases[] = {
        {107,
         {"One", "Two or three", "Four or more", "None"},
         {"Uno", "Dos o tres", "Cuatro o más", "Ninguno"}},
        {108,
         {"Much more", "More", "A little more", "The same or less"},
         {"Mucho más", "Más", "Un poco más", "Lo mismo o menos"}},
        {109, {"Many", "Several", "Once", "Never"}, {"Muchas", "Varias", "Una vez", "Nunca"}},
        {110,
         {"One", "Two or three", "Four or more", "None"},
         {"Uno", "Dos o tres", "Cuatro o más", "Ninguno"}},
        {111, {"Often", "At times", "Rarely", "Never"}, {"Con frecuencia", "A veces", "Rara vez", "Nunca"}},
        {112,
         {"Often", "At times", "Once or twice", "Never"},
         {"Con frecuencia", "A veces", "Una o dos veces", "Nunca"}},
        {113,
         {"Often", "At times", "Once or twice", "Never"},
         {"Con frecuencia", "A veces", "Una o dos veces", "Nunca"}},
        {114, {"Weekly", "Monthly", "A few times", "Never"}, {"semana", "mes", "pocas veces", "Nunca"}},
        {115, {"Weekly", "Monthly", "A few times", "Never"}, {"semana", "mes", "pocas veces", "Nunca"}},
        {116,
         {"serious", "moderate", "minor", "No problem"},
         {"grave", "moderado", "menor", "No es un problema"}},
        {117,
         {"serious", "moderate", "minor", "No problem"},
         {"grave", "moderado", "menor", "No es un problema"}},
        {118,
         {"recovering alcoholic", "recovering drug user", "both alcohol and drugs", "not in recovery"},
         {"del alcoholismo", "del uso de drogas", "del alcohol y de las drogas", "No estoy en recuperación"}},
        {119,
         {"Often", "At times", "Once or twice", "Never"},
         {"Con frecuencia", "A veces", "Una o dos veces", "Nunca"}},
        {120,
         {"Many", "Several", "Once or twice", "Never"},
         {"Muchas", "Varias", "Una o dos veces", "Nunca"}},
        {121,
         {"do not use drugs", "Moderate", "Severe", "Light"},
         {"No uso drogas", "Moderado", "Grave", "Leve"}},
        {122,
         {"Alcohol", "Drugs", "Both alcohol and drugs", "Neither"},
         {"Con el alcohol", "Con las drogas", "Con el alcohol y las drogas", "ninguno"}},
        {123,
         {"want help", "may need help", "do not need help", "do not drink"},
         {"quiero ayuda", "Tal vez necesito ayuda", "no necesito ayuda", "No bebo"}},
        {124,
         {"want help", "may need help", "do not need help", "do not use drugs"},
         {"quiero ayuda", "Tal vez necesito ayuda", "no necesito ayuda", "No uso drogas"}},
    };
    // The phrase for index a is checked against answer a only, so answers in the wrong order fail
    // even when all four phrases are present.
    for (const Case& c : cases) {
        const ItemRow& en = item("English", c.item);
        const ItemRow& es = item("Spanish", c.item);
        for (int a = 0; a < 4; ++a) {
            EXPECT_TRUE(en.answers[a].contains(QString::fromUtf8(c.english[a])))
                << "item " << c.item << " answer " << a + 1 << ": " << en.answers[a].toStdString();
            EXPECT_TRUE(es.answers[a].contains(QString::fromUtf8(c.spanish[a])))
                << "item " << c.item << " answer " << a + 1 << ": " << es.answers[a].toStdString();
        }
    }
}

TEST_F(ShippedItemBank, SpanishTextsAreWrittenInSpanish)
{
    // Characters of Spanish spelling; a question holding any of them counts as marked.
    const QRegularExpression spanishMarks(QStringLiteral("[áéíóúñü¿¡]"));
    int marked = 0;
    for (int id = 1; id <= 124; ++id) {
        const ItemRow& en = item("English", id);
        const ItemRow& es = item("Spanish", id);
        // An untranslated question would equal the English one.
        EXPECT_NE(en.question, es.question) << id;
        if (spanishMarks.match(es.question).hasMatch())
            ++marked;
        // Spanish opens a question with ¿, so every question ending in ? must also hold one.
        if (es.question.endsWith(QLatin1Char('?'))) {
            EXPECT_TRUE(es.question.contains(QStringLiteral("¿"))) << id;
        }
    }
    // Accents, ñ and ¿ are part of the language; a table without them was
    // written without them.
    EXPECT_GT(marked, 40);
}

TEST_F(ShippedItemBank, EverySoundNameHasAValidWavFile)
{
    if (!soundsBuilt())
        GTEST_SKIP() << "built without espeak-ng: no sound files";
    // The names are every question and used answer in the language, plus the fixed instruction and
    // answer names. removeDuplicates drops the repeats that shared answer texts produce.
    for (const auto& [language, rows] : m_rows.asKeyValueRange()) {
        QStringList names;
        for (const ItemRow& row : rows) {
            names << row.questionAudio;
            for (int a = 0; a < choiceCount(row); ++a)
                names << row.choiceAudio[a];
        }
        for (const char* fixed : {"Inst0", "Inst1", "Inst2", "Inst3", "T", "F", "Y", "N"})
            names << QString::fromLatin1(fixed);
        names.removeDuplicates();
        for (const QString& name : names) {
            const QString path = soundFilePath(kProgramDir, language, name);
            // An empty path is a fatal failure here, since the file check would only say it is
            // shorter than a header.
            ASSERT_FALSE(path.isEmpty()) << language.toStdString() << " has an empty sound name";
            EXPECT_EQ(wavProblem(path), "") << path.toStdString();
        }
    }
}

TEST_F(ShippedItemBank, SoundsAreSpokenFromTheirTextsInTheLanguagesVoice)
{
    if (!soundsBuilt())
        GTEST_SKIP() << "built without espeak-ng: no sound files";
    // Every manifest line must name the espeak-ng voice set for its language.
    const QHash<QString, QString> voices = {{QStringLiteral("English"), QStringLiteral("en-us")},
                                            {QStringLiteral("Spanish"), QStringLiteral("es")}};
    for (const auto& [language, rows] : m_rows.asKeyValueRange()) {
        // sounds.tsv in each language's sound folder holds one line per spoken file, with the
        // fields name, voice and text. Each name must also have its .wav file beside the manifest.
        const QString manifest = QString::fromUtf8(
            test::readAll(soundFolder(kProgramDir, language) + QStringLiteral("sounds.tsv")));
        QHash<QString, QStringList> spoken;
        for (const QString& line : manifest.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            ASSERT_EQ(cells.size(), 3) << line.toStdString();
            spoken[cells[0]] = cells;
            EXPECT_EQ(cells[1], voices[language]) << language.toStdString() << " " << cells[0].toStdString();
            EXPECT_TRUE(
                QFile::exists(soundFolder(kProgramDir, language) + cells[0] + QStringLiteral(".wav")));
        }
        for (const ItemRow& row : rows) {
            ASSERT_TRUE(spoken.contains(row.questionAudio)) << row.id;
            // The spoken text must equal the stored question, so a question edited after its sound
            // was made fails here.
            EXPECT_EQ(spoken[row.questionAudio][2], row.question) << row.id;
            for (int a = 0; a < choiceCount(row); ++a) {
                // Choice names go through soundFileName. Dropping the last four characters removes
                // the ".wav" suffix, because manifest names are stored without it.
                const QString file = soundFileName(row.choiceAudio[a]);
                const QString name = file.left(file.size() - 4);
                ASSERT_TRUE(spoken.contains(name)) << row.id << " " << name.toStdString();
                EXPECT_EQ(spoken[name][2], row.answers[a]) << row.id << " answer " << a + 1;
            }
        }
        // In Spanish the True file speaks "Cierto" and in English "True". The No file says "No" in
        // both.
        const bool spanish = language == u"Spanish";
        EXPECT_EQ(spoken[QStringLiteral("True")][2],
                  spanish ? QStringLiteral("Cierto") : QStringLiteral("True"));
        EXPECT_EQ(spoken[QStringLiteral("No")][2], QStringLiteral("No"));
        // The first instruction must end with the prompt to press Enter, and the second must
        // contain the first step of the section 2 scale.
        EXPECT_TRUE(spoken[QStringLiteral("Inst0")][2].endsWith(
            spanish ? QStringLiteral("Oprima la tecla «Enter» para comenzar.")
                    : QStringLiteral("Press the Enter key to begin.")));
        EXPECT_TRUE(spoken[QStringLiteral("Inst2")][2].contains(spanish ? QStringLiteral("Rara vez o nunca")
                                                                        : QStringLiteral("Rare or Never")));
    }
}

// An item feeds the scale of one substance, so it asks about that substance
// only: a client who drinks but takes no drugs must not score on the Drug
// scale, and the other way round. Item 57 asks about taking the two together
// and is the one Drug item that names alcohol.
TEST_F(ShippedItemBank, ItemsAskAboutTheSubstanceOfTheirScale)
{
    // Index 0 holds the English pattern and index 1 the Spanish one, matching languages[] below.
    // \b keeps whole words, and \w* takes in endings such as drinking or bebido.
    const QRegularExpression drugWords[] = {
        QRegularExpression(QStringLiteral("\\b(drugs?|pills?|marijuana|cocaine|meth|heroin)\\b"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\b(drogas?|pastillas?|marihuana|coca[ií]na|hero[ií]na)\\b"),
                           QRegularExpression::CaseInsensitiveOption)};
    const QRegularExpression drinkWords[] = {
        QRegularExpression(QStringLiteral("\\b(drink\\w*|drank|drunk|alcohol\\w*|beer|wine|liquor)\\b"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("\\b(beb\\w*|alcohol\\w*|tragos?|cerveza|vino|licor\\w*)\\b"),
                           QRegularExpression::CaseInsensitiveOption)};
    const char* languages[] = {"English", "Spanish"};
    int alcoholItems = 0;
    int drugItems = 0;
    // Each item is checked in both languages against the words of the other substance. Items of
    // other scales add 0 to both counts.
    for (const BlueprintRow& row : readBlueprint()) {
        const bool alcohol = row.scale == u"Alcohol";
        const bool drugs = row.scale == u"Drugs";
        alcoholItems += alcohol;
        drugItems += drugs;
        for (int l = 0; l < 2; ++l) {
            const QString question = item(languages[l], row.item).question;
            if (alcohol) {
                EXPECT_FALSE(drugWords[l].match(question).hasMatch())
                    << "Alcohol item " << row.item << " (" << languages[l] << "): " << question.toStdString();
            }
            // Item 57 is exempt from the drink words, since it asks about taking the two together.
            if (drugs && row.item != 57) {
                EXPECT_FALSE(drinkWords[l].match(question).hasMatch())
                    << "Drug item " << row.item << " (" << languages[l] << "): " << question.toStdString();
            }
        }
    }
    // The check above only means something when the blueprint names the scales.
    EXPECT_GT(alcoholItems, 0);
    EXPECT_GT(drugItems, 0);

    // The patterns catch the wordings this check exists for.
    EXPECT_TRUE(drugWords[0].match(QStringLiteral("Drinking or drug use has made me miss work")).hasMatch());
    EXPECT_TRUE(
        drinkWords[0].match(QStringLiteral("How often has drinking or drug use kept you")).hasMatch());
    EXPECT_TRUE(drugWords[1].match(QStringLiteral("Por beber o usar drogas he faltado")).hasMatch());
    EXPECT_TRUE(drinkWords[1].match(QStringLiteral("el alcohol o las drogas le han impedido")).hasMatch());

    // Item 57 asks about alcohol taken with street drugs or misused pills.
    const QString mixing = item("English", 57).question;
    // Item 57 must itself name both substances in English.
    EXPECT_TRUE(drinkWords[0].match(mixing).hasMatch() && drugWords[0].match(mixing).hasMatch())
        << mixing.toStdString();
}

// The Drug scale is keyed on the client's own use and what it led to: the
// items about friends who use drugs (12) and about drugs being harmless (72)
// feed no Drug score.
TEST_F(ShippedItemBank, DrugScaleLeavesOutFriendsAndAttitudes)
{
    // Items 12 and 72 must not be keyed to the Drugs scale in the blueprint.
    for (const BlueprintRow& row : readBlueprint()) {
        if (row.item == 12 || row.item == 72) {
            EXPECT_NE(row.scale, QStringLiteral("Drugs")) << row.item;
        }
    }
    for (const char* language : {"English", "Spanish"})
        for (int id : {12, 72}) {
            // Neither question may contain "friend" or "amigo", matched in any case, nor "no harm"
            // or "no hace daño", matched exactly as written.
            const QString question = item(language, id).question;
            EXPECT_FALSE(question.contains(QStringLiteral("friend"), Qt::CaseInsensitive) ||
                         question.contains(QStringLiteral("amigo"), Qt::CaseInsensitive) ||
                         question.contains(QStringLiteral("no harm")) ||
                         question.contains(QStringLiteral("no hace daño")))
                << language << " " << id << ": " << question.toStdString();
        }
}
