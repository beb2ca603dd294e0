// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/CodeListBoxes.h"

#include "records/CodeLists.h"

#include <QComboBox>
#include <QLineEdit>

namespace veltrana {

namespace {

void clearSelection(QComboBox* box)
{
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->lineEdit()->clear();
}

} // namespace

// Every agency of the list is offered (not a fixed 32 entries), so a short
// list shows no entries without a name and a long one hides none.
void FillAgencyCode(QComboBox* box, const AgencyList& agencies)
{
    box->clear();
    for (int i = 1; i <= agencies.count(); ++i)
        box->addItem(agencies.entryText(i), agencies.number(i));
    clearSelection(box);
}

void FillCountyCode(QComboBox* box, const CountyList& counties)
{
    box->clear();
    for (int i = 1; i <= counties.count(); ++i)
        box->addItem(counties.entryText(i), counties.code(i));
    clearSelection(box);
}

void ComboTypeAhead(QComboBox* box, QString& buffer, QChar key)
{
    QLineEdit* edit = box->lineEdit();
    if (edit && edit->hasSelectedText())
        buffer = edit->text().left(edit->selectionStart()) + key;
    else
        buffer = QString(key);

    const int found = box->findText(buffer, Qt::MatchStartsWith);
    if (found < 0)
        return;
    box->setCurrentIndex(found);
    if (edit) {
        const QString text = box->itemText(found);
        edit->setText(text);
        edit->setSelection(int(buffer.size()), int(text.size() - buffer.size()));
    }
}

} // namespace veltrana
