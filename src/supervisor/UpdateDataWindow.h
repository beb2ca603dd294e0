// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

#include <QString>

class QComboBox;

namespace veltrana {

class AgencyList;
class ClientTable;
class HelpLine;
class MenuChoicePanel;

// The agency data update (frmUpdateData, "Update Data"): a data folder whose
// records are of the earlier 209-character layout is rewritten in the
// current layout with the agency number the user picks here. Opened by the
// data folder validation; start-up goes on with the folder when it closes.
class UpdateDataWindow : public ScreenWindow
{
    Q_OBJECT

public:
    UpdateDataWindow(const QString& dataFolder, const QString& programFolder, const AgencyList& agencies,
                     ClientTable& table, QWidget* parent = nullptr);

    // True once the folder has been converted.
    bool converted() const { return m_converted; }
    QComboBox* agencyBox() const { return m_cmbAgency; }

    static QString agencyMessage();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool agencyKey(QKeyEvent* event);
    // Tab or Enter in the Agency box: true when the focus may move on.
    bool acceptAgency();
    void refuseAgency();
    void informationOk();
    // The agency number the box names: an entry of the list, or 0 for "N".
    bool chosenAgency(int* number) const;

    QString m_dataFolder;
    QString m_programFolder;
    ClientTable& m_table;
    QComboBox* m_cmbAgency;
    MenuChoicePanel* m_choices;
    HelpLine* m_helpLine;
    QString m_typed;
    bool m_converted = false;
};

} // namespace veltrana
