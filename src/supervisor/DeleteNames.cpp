// SPDX-License-Identifier: GPL-3.0-or-later
#include "supervisor/DeleteNames.h"

#include "records/NameScrambler.h"
#include "ui/AppState.h"
#include "ui/AuditNotice.h"
#include "ui/FieldHelpers.h"
#include "ui/MessageService.h"

namespace veltrana {

const char* const kDeleteNamesWarning = "You are about to delete the Client Name from\n"
                                        "all tests on this diskette. This should not be done\n"
                                        "until you have printed all reports and are finished\n"
                                        "with this diskette and ready to return it.\n"
                                        "\n"
                                        "Are you SURE you want to do this?";

bool deleteClientNames(QWidget* parent, AppState& state)
{
    // No is the default button: the deletion cannot be undone.
    const QMessageBox::StandardButton answer =
        messages().show(parent, QStringLiteral("WARNING!"), QString::fromLatin1(kDeleteNamesWarning),
                        QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;

    // Only clients whose NameDeleted field is not "1" are counted, so when every name is already
    // deleted the list stays empty and no audit entry is written before the scramble.
    QList<int> pending;
    for (int n = 1; n <= state.clients().recordCount(); ++n)
        if (state.clients().slot(n).trimmed(Field::NameDeleted) != QLatin1String("1"))
            pending << n;
    // The audit entry comes before anything is stored; when that step returns false, no name is
    // touched and the function returns false.
    if (!pending.isEmpty() && !auditBeforeStore(parent, state.dataFolder(), AuditEvent::NamesDeleted, pending,
                                                QStringLiteral("%1 clients").arg(pending.size())))
        return false;
    showHourglass();
    int deleted = 0;
    int leftovers = 0;
    // The counts are read on failure as well, so a run that stops part way still reports how many
    // clients were stored before the error.
    const Result<void> result = scrambleNames(state.clients(), &deleted, &leftovers);
    showNormalPointer();
    // namesDeleted is set as soon as one name was scrambled, even if the run failed later.
    // listRefresh is set after every attempt so the main menu rebuilds its list.
    if (deleted > 0)
        state.namesDeleted = true;
    state.listRefresh = true;
    if (!result.ok()) {
        // A second entry marks the earlier one as not fully carried out, e.g. "NOT STORED: stopped
        // by an error after 3 of 10 clients".
        AuditLog::append(state.dataFolder(), AuditEvent::NamesDeleted, pending,
                         QStringLiteral("NOT STORED: stopped by an error after %1 of %2 clients")
                             .arg(deleted)
                             .arg(pending.size()));
        messages().stop(parent, QStringLiteral("Delete Names"),
                        result.message +
                            QStringLiteral("\n\nThe names of %1 client(s) were deleted before the "
                                           "error; run Delete Names again to finish.")
                                .arg(deleted));
        return false;
    }
    QString done = QStringLiteral("Process complete. Press Enter to continue.");
    // The leftover count is put before the completion text, and only when it is above zero.
    if (leftovers > 0)
        done.prepend(QStringLiteral("%1 leftover temporary copies of the client records (left by an "
                                    "interrupted write) were removed.\n\n")
                         .arg(leftovers));
    messages().show(parent, QStringLiteral("Delete Names"), done, QMessageBox::NoIcon);
    return true;
}

} // namespace veltrana
