// SPDX-License-Identifier: GPL-3.0-or-later
#include "administer/PresentQAFontFit.h"

#include "administer/PresentQAWidgets.h"
#include "inventory/Instructions.h"
#include "inventory/ItemWalk.h"
#include "ui/HelpLine.h"
#include "ui/MenuChoicePanel.h"
#include "ui/MessageService.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>

namespace veltrana {

namespace {

// What the frames take besides their texts, in pixels, as estimated before
// the laid-out frames are measured; each errs on the large side.
// A group box's frame and its layout's margins, across (and for the
// instructions, down).
constexpr int kGroupBoxFrame = 40;
// A group box's title gap and frame, down, besides the title's own line.
constexpr int kGroupBoxTitle = 24;
// Room for a text box's vertical scroll bar.
constexpr int kScrollBarWidth = 20;
// A push button's or a text box's own frame, on each side.
constexpr int kWidgetFrame = 4;
// Space around the help line's two lines, down.
constexpr int kHelpLinePadding = 16;
// Rounding room in the estimate of the window's fixed part.
constexpr int kEstimateSlack = 12;
// Rounding room below a measured text, so that its last line is never cut.
constexpr int kTextSlack = 2;

QString normalisedText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

int wrappedHeight(const QFont& font, int width, const QString& text)
{
    if (width <= 0)
        return 0;
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

} // namespace

int fitClientFont(QWidget& window, PresentQAWidgets& widgets, const std::vector<ItemRow>& rows,
                  const RunInstructions& instructions)
{
    if (rows.empty())
        return 0;
    QLayout* root = window.layout();
    root->activate();
    QPlainTextEdit* question = widgets.questionBox();
    MenuChoicePanel* choices = widgets.choices();
    const int documentMargin = static_cast<int>(question->document()->documentMargin());

    // Widths available to the texts at the window's present width.
    const int questionWidth =
        window.width() - 2 * kPresentQAOuterMargin - kGroupBoxFrame - 2 * documentMargin - kScrollBarWidth;
    const int answerWidth =
        window.width() - 2 * kPresentQAOuterMargin - kGroupBoxFrame -
        2 * (kPresentQABandWidth + kPresentQAButtonPad + kPresentQALabelPad + kWidgetFrame);

    int maxChoices = 2;
    for (const ItemRow& row : rows)
        maxChoices = std::max(maxChoices, choiceCount(row));

    // What is not text: margins, frame titles, bands around the answers and
    // the help line (two lines of it, in case it wraps).
    const QFontMetrics base(window.font());
    const int frameTitles = 2 * (base.height() + kGroupBoxTitle);
    const int helpLine = 2 * widgets.helpLine()->fontMetrics().height() + kHelpLinePadding;
    const int perChoice = 2 * (kPresentQABandWidth + kPresentQAButtonPad + kPresentQALabelPad) +
                          2 * kWidgetFrame + kPresentQAChoiceSpacing;
    const int questionChrome = 2 * documentMargin + 2 * kWidgetFrame;
    const int fixed = 3 * kPresentQAOuterMargin + frameTitles + helpLine + questionChrome +
                      maxChoices * perChoice + kEstimateSlack;

    const auto textHeights = [&](int px) {
        QFont f = window.font();
        f.setPixelSize(px);
        QFont bold = f;
        bold.setBold(true);
        int q = 0;
        int a = 0;
        for (const ItemRow& row : rows) {
            q = std::max(q, wrappedHeight(f, questionWidth, ItemWalk::questionText(row)));
            for (const QString& answer : row.answers) {
                if (!answer.isEmpty())
                    a = std::max(a, wrappedHeight(bold, answerWidth, answer));
            }
        }
        return std::pair{q, a};
    };
    const auto apply = [&](int px, int questionHeight, int answerHeight) {
        QFont clientFont = window.font();
        clientFont.setPixelSize(px);
        clientFont.setBold(false);
        question->setFont(clientFont);
        // The section notes and the closing message are read by the client too.
        setMessageFont(&window, clientFont);
        question->setFixedHeight(questionHeight + questionChrome + 2 * kTextSlack);
        for (int i = 0; i < PresentQAWidgets::kChoiceCount; ++i) {
            QLabel* text = widgets.answerText(i);
            QFont f = clientFont;
            f.setBold(text->font().bold());
            text->setFont(f);
            text->setFixedHeight(answerHeight + 2 * kPresentQALabelPad + kTextSlack);
            choices->button(i)->setFixedHeight(answerHeight + 2 * (kPresentQALabelPad + kPresentQAButtonPad) +
                                               kTextSlack);
        }
    };
    // Height the question screen needs with the most choices any item has,
    // measured on the laid-out frames.
    const auto required = [&] {
        const int panel = choices->panel(0)->minimumSizeHint().height();
        const int answerChrome =
            widgets.answerFrame()->minimumSizeHint().height() - choices->minimumSizeHint().height();
        return 3 * kPresentQAOuterMargin + helpLine + widgets.questionFrame()->minimumSizeHint().height() +
               kPresentQAOuterMargin + answerChrome + maxChoices * panel +
               (maxChoices - 1) * kPresentQAChoiceSpacing;
    };

    // A first guess from the text sizes, then smaller until the frames fit.
    int chosen = kMinClientPixels;
    for (int px = kMaxClientPixels; px >= kMinClientPixels; --px) {
        const auto [q, a] = textHeights(px);
        chosen = px;
        if (fixed + q + maxChoices * a <= window.height())
            break;
    }
    for (;; --chosen) {
        const auto [q, a] = textHeights(chosen);
        apply(chosen, q, a);
        if (chosen <= kMinClientPixels || required() <= window.height())
            break;
    }

    // The instructions use the largest size up to the client size at which
    // the longest of them fits; a longer one scrolls.
    const int instructionsWidth =
        window.width() - 2 * kPresentQAOuterMargin - kGroupBoxFrame - kScrollBarWidth;
    const int instructionsHeight =
        window.height() - 2 * kPresentQAOuterMargin - helpLine - base.height() - kGroupBoxFrame;
    int instructionPixels = kMinClientPixels;
    for (int px = chosen; px >= kMinClientPixels; --px) {
        QFont f = window.font();
        f.setPixelSize(px);
        int h = 0;
        for (int n = 0; n < kInstructionCount; ++n)
            h = std::max(h, wrappedHeight(f, instructionsWidth, normalisedText(instructions.text(n))));
        instructionPixels = px;
        if (h <= instructionsHeight)
            break;
    }
    QFont instructionsFont = window.font();
    instructionsFont.setPixelSize(instructionPixels);
    widgets.instructionsBox()->setFont(instructionsFont);
    return chosen;
}

} // namespace veltrana
