// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/Result.h"
#include "ui/ScreenWindow.h"

#include <QString>

class QGroupBox;

namespace veltrana {

class AppState;
class HelpLine;
class MenuChoicePanel;

// The language screen (frmSelectLanguage): one button per item table of the
// item database ("English", "Spanish"), and "Cancel Presentation".
class SelectLanguageWindow : public ScreenWindow
{
    Q_OBJECT

public:
    static constexpr int kLanguageButtons = 3;
    static constexpr int kCancelIndex = 3;

    explicit SelectLanguageWindow(AppState& state, QWidget* parent = nullptr);

    // Shows one button per language table, in the order the database lists
    // them, and returns how many there are (0 when the database holds no
    // language table), or why the database cannot be read.
    Result<int> languageCount();

    // Caption of language button `index` ("One", "Two", "Three" until
    // languageCount named them).
    QString languageCaption(int index) const;

    // The language chosen, or empty when the presentation was cancelled.
    const QString& chosenLanguage() const { return m_chosen; }

    MenuChoicePanel* choices() const { return m_choices; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int index);

    AppState& m_state;
    QGroupBox* m_fraSelectMethod = nullptr;
    MenuChoicePanel* m_choices = nullptr;
    HelpLine* m_helpLine = nullptr;
    QString m_chosen;
    bool m_done = false;
};

} // namespace veltrana
