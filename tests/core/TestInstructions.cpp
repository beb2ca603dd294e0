// SPDX-License-Identifier: GPL-3.0-or-later
// The four instruction texts of the on-screen test: headings, fixed lines and
// layout in English and Spanish.
#include "inventory/Instructions.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace veltrana;

namespace {

// Splits only on CR LF pairs, so a lone CR or LF stays inside a line; onlyCrLf checks separately
// that none is left.
QStringList linesOf(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

// No line break other than CR LF.
bool onlyCrLf(const QString& text)
{
    // Removing every CR LF pair first means any CR or LF still present is a stray one: for a, CR,
    // CR, LF, b the pair goes and the lone CR left behind fails the check.
    QString rest = text;
    rest.remove(QStringLiteral("\r\n"));
    return !rest.contains(QLatin1Char('\r')) && !rest.contains(QLatin1Char('\n'));
}

} // namespace

TEST(Instructions, EnglishGeneralInstructions)
{
    // Index 0 is the general instructions; indexes 1 to 3 are the texts of sections 1 to 3, as the
    // headings checked below show.
    const QString text = instructionTexts(QStringLiteral("English"))[0];
    EXPECT_TRUE(onlyCrLf(text));
    const QStringList lines = linesOf(text);
    // Heading, blank line, then five paragraphs separated by blank lines.
    ASSERT_EQ(lines.size(), 2 + 5 + 4);
    EXPECT_EQ(lines[0], QStringLiteral("General Instructions"));
    EXPECT_EQ(lines[1], QString());
    // Paragraph i sits at index 2 + 2i and its following blank at 3 + 2i, so the fifth paragraph
    // is index 10, the last line, with no blank after it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(lines[2 + 2 * i].isEmpty()) << "paragraph " << i + 1;
        if (i < 4) {
            EXPECT_TRUE(lines[3 + 2 * i].isEmpty()) << "after paragraph " << i + 1;
        }
    }
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Many statements in this inventory are personal.")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("A series of questions will be presented.")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("Down Arrow")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("light blue around it")));
    EXPECT_TRUE(lines[6].contains(QStringLiteral("Tab key")));
    EXPECT_TRUE(lines[8].contains(QStringLiteral("heroin")));
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral("Press the Enter key to begin.")));
    // A trailing CR LF would also make linesOf return an empty twelfth element, so the line count
    // above catches it as well.
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
    // Full stops inside a paragraph are followed by two blanks.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("personal.  Your")));
}

TEST(Instructions, EnglishSectionTexts)
{
    const auto texts = instructionTexts(QStringLiteral("English"));
    // Every English section text ends with this line, which starts with five blanks.
    const QString begin = QStringLiteral("     Press Enter to begin.");

    const QStringList one = linesOf(texts[1]);
    ASSERT_EQ(one.size(), 11);
    EXPECT_EQ(one[0], QStringLiteral("Section 1"));
    EXPECT_EQ(one[2], QStringLiteral("The statements in this section are to be answered TRUE or FALSE."));
    EXPECT_TRUE(one[4].contains(QStringLiteral("TRUE")) && one[4].contains(QStringLiteral("\"True\"")));
    EXPECT_TRUE(one[6].contains(QStringLiteral("FALSE")) && one[6].contains(QStringLiteral("\"False\"")));
    // Section 1 alternates text and blank lines, the blanks falling on the odd indexes 1 to 9 of
    // its 11 lines.
    for (int blank : {1, 3, 5, 7, 9})
        EXPECT_TRUE(one[blank].isEmpty()) << blank;
    // Statements that count drinks rely on the definition of one drink.
    EXPECT_TRUE(one[8].startsWith(QStringLiteral("One drink means"))) << one[8].toStdString();
    EXPECT_EQ(one[10], begin);

    const QStringList two = linesOf(texts[2]);
    ASSERT_EQ(two.size(), 12);
    EXPECT_EQ(two[0], QStringLiteral("Section 2"));
    EXPECT_TRUE(two[2].endsWith(QStringLiteral("For example:")));
    // The four answer names of section 2 are each indented by 36 blanks and follow one per line,
    // with no blank between them.
    const QString indent(36, QLatin1Char(' '));
    EXPECT_EQ(two[4], indent + QStringLiteral("Rare or Never"));
    EXPECT_EQ(two[5], indent + QStringLiteral("Sometimes"));
    EXPECT_EQ(two[6], indent + QStringLiteral("Often"));
    EXPECT_EQ(two[7], indent + QStringLiteral("Very Often or Always"));
    EXPECT_TRUE(two[8].isEmpty());
    EXPECT_EQ(two[9], QStringLiteral("Highlight the answer you select, then press Enter."));
    EXPECT_TRUE(two[10].isEmpty());
    EXPECT_EQ(two[11], begin);

    const QStringList three = linesOf(texts[3]);
    ASSERT_EQ(three.size(), 7);
    EXPECT_EQ(three[0], QStringLiteral("Section 3"));
    EXPECT_TRUE(three[2].contains(QStringLiteral("(1, 2, 3 or 4)")));
    EXPECT_TRUE(three[4].startsWith(QStringLiteral("One drink means"))) << three[4].toStdString();
    EXPECT_EQ(three[6], begin);
}

TEST(Instructions, SpanishTexts)
{
    const auto texts = instructionTexts(QStringLiteral("Spanish"));
    for (const QString& text : texts)
        EXPECT_TRUE(onlyCrLf(text));

    // The Spanish general text has no blank lines; each paragraph instead starts with exactly five
    // blanks, which the check on index 5 enforces by requiring a non-blank there.
    const QStringList general = linesOf(texts[0]);
    ASSERT_EQ(general.size(), 6) << "heading and five paragraphs without blank lines";
    EXPECT_EQ(general[0], QStringLiteral("Instrucciones"));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(general[i].startsWith(QStringLiteral("     "))) << i;
        EXPECT_NE(general[i].at(5), QLatin1Char(' ')) << i;
    }
    EXPECT_TRUE(general[2].contains(QStringLiteral("Hacia Abajo")));
    EXPECT_TRUE(general[2].contains(QStringLiteral("«Enter»")));
    EXPECT_TRUE(general[3].contains(QStringLiteral("Hacia Arriba")));
    EXPECT_TRUE(general[3].contains(QStringLiteral("«Tab»")));
    EXPECT_TRUE(general[5].endsWith(QStringLiteral("Oprima la tecla «Enter» para comenzar.")));

    // Sections 1 and 3 in Spanish are each a single line with no CR LF inside.
    EXPECT_EQ(linesOf(texts[1]).size(), 1);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("«Cierto»")) &&
                texts[1].contains(QStringLiteral("«Falso»")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("Oprima la tecla «Enter» para comenzar.")));

    const QStringList two = linesOf(texts[2]);
    // Spanish section 2 is an intro line, a blank, and four numbered answers indented by 12
    // blanks.
    ASSERT_EQ(two.size(), 6);
    EXPECT_TRUE(two[0].contains(QStringLiteral("«Enter»")));
    EXPECT_TRUE(two[1].isEmpty());
    const QString indent(12, QLatin1Char(' '));
    EXPECT_EQ(two[2], indent + QStringLiteral("1. Rara vez o nunca"));
    EXPECT_EQ(two[3], indent + QStringLiteral("2. A veces"));
    EXPECT_EQ(two[4], indent + QStringLiteral("3. Seguido o a menudo"));
    EXPECT_EQ(two[5], indent + QStringLiteral("4. Muy seguido o muy a menudo"));

    EXPECT_EQ(linesOf(texts[3]).size(), 1);
    EXPECT_TRUE(texts[3].contains(QStringLiteral("(1, 2, 3 o 4)")));
    EXPECT_TRUE(texts[3].contains(QStringLiteral("«Enter»")));
    // Both sections that count drinks say what one drink is; the honesty
    // warning speaks of untruthful answers, not of the answer "Falso".
    for (int section : {0, 1, 3})
        EXPECT_TRUE(texts[section].contains(QStringLiteral("Un trago quiere decir"))) << section;
    EXPECT_FALSE(texts[0].contains(QStringLiteral("respuesta falsa")));
}

TEST(Instructions, LanguageIsChosenByItsCapitals)
{
    // The full sets are built once so each case is compared with a whole set: only Spanish, in any
    // capitals, selects Spanish, while a trailing blank, an accented name or an empty string falls
    // back to English.
    const auto english = instructionTexts(QStringLiteral("English"));
    const auto spanish = instructionTexts(QStringLiteral("Spanish"));
    const std::pair<const char*, bool> cases[] = {{"Spanish", true},  {"SPANISH", true}, {"spanish", true},
                                                  {"English", false}, {"", false},       {"Spanish ", false},
                                                  {"Español", false}};
    for (const auto& [language, isSpanish] : cases)
        EXPECT_EQ(instructionTexts(QString::fromUtf8(language)), isSpanish ? spanish : english) << language;
}

TEST(Instructions, RunInstructionsHoldTheTextsOfTheRunsLanguage)
{
    EXPECT_TRUE(
        RunInstructions(QStringLiteral("Spanish")).text(0).startsWith(QStringLiteral("Instrucciones\r\n")));
    // A RunInstructions built for a language returns that language's texts by index; index 4 and
    // index -1 give an empty string, and a default-built one gives an empty text at index 0.
    const RunInstructions run(QStringLiteral("English"));
    const auto english = instructionTexts(QStringLiteral("English"));
    for (int n = 0; n < kInstructionCount; ++n)
        EXPECT_EQ(run.text(n), english[n]) << n;
    EXPECT_TRUE(run.text(4).isEmpty());
    EXPECT_TRUE(run.text(-1).isEmpty());
    EXPECT_TRUE(RunInstructions().text(0).isEmpty());
}
