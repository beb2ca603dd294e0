// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace veltrana {

// A text box with a fixed input mask, as the licence and date boxes use it:
// "?" takes a letter, "#" a digit, "A" a letter or a digit, ">" turns the
// letters that follow into capitals; every other mask character is fixed.
// Positions not yet typed show the prompt character "_", and text() returns
// the whole shown text, fixed characters and prompts included
// ("N_/__/____"). A typed character that does not fit the position beeps and
// is dropped; typing a fixed character moves past it.
class MaskedEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskedEdit(const QString& mask, QWidget* parent = nullptr);

    QString mask() const { return m_mask; }
    // The empty box: fixed characters and prompts ("____-___-__-___-_").
    QString emptyText() const;
    // Fills the box from `text` as if it were typed from the first position:
    // characters that fit their position are kept, the rest become prompts.
    void setMaskedText(const QString& text);
    void clearMask() { setMaskedText(QString()); }
    // Types one character at the cursor as the keyboard would; false when
    // the character does not fit (the caller beeps).
    bool typeCharacter(QChar ch);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Slot
    {
        QChar kind;  // '?', '#', 'A' or 0 for a fixed character
        QChar fixed; // the fixed character
        bool upper = false;
    };
    bool fits(const Slot& slot, QChar ch) const;
    int nextEditable(int from) const;
    int previousEditable(int from) const;
    void clearRange(int from, int to);

    QString m_mask;
    QList<Slot> m_slots;
    static constexpr QChar kPrompt = QLatin1Char('_');
};

} // namespace veltrana
