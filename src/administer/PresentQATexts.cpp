// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/PresentQATexts.h"

namespace veltrana {

namespace {

// The braces fill the fields by position, so the strings must follow the order of PresentQATexts'
// fields. A new field needs a new string at the same place in both tables. In the Spanish table
// the two choice help texts are the same, so the sound makes no difference to the help line there.
const PresentQATexts kEnglish{
    QStringLiteral("English"),
    QStringLiteral("Question Presentation"),
    QStringLiteral("When ready press Enter to continue."),
    QStringLiteral("Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go back to "
                   "previous question."),
    QStringLiteral("Press Enter to select this answer. Press Tab or Arrows to hear question again."),
    QStringLiteral("Press Enter to select this answer."),
    QStringLiteral("Presentation Note"),
    QStringLiteral("You have completed this part of the test. Press Enter to continue."),
    QStringLiteral("Presentation Note"),
    QStringLiteral("You have completed the test. Thank you for your participation.\n\n"
                   "Press Enter to continue."),
};

// The Spanish closing message is written without accents and with "<<" for
// the guillemets, as the client has always read it.
const PresentQATexts kSpanish{
    QStringLiteral("Spanish"),
    QStringLiteral("Presentación de preguntas"),
    QStringLiteral("Oprima la tecla «Enter» para seguir."),
    QStringLiteral(
        "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. Luego "
        "oprima la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior."),
    QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."),
    QStringLiteral("Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter»."),
    QStringLiteral("Nota de Presentación"),
    QStringLiteral("Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir."),
    QStringLiteral("Nota de Presentacion"),
    QStringLiteral("Usted ha terminado la prueba. Se le agradece su participacion.\n\n"
                   "Oprima la tecla <<Enter>> para terminar."),
};

} // namespace

// Any false gives English. Both tables are static objects, so the returned reference stays valid
// while the program runs.
const PresentQATexts& presentQATexts(bool spanish)
{
    return spanish ? kSpanish : kEnglish;
}

} // namespace veltrana
