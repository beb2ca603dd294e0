// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DriveSelectWindow.h"

#include "ui/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace veltrana {

namespace {
// Mounted disks a data folder is likely to be on: removable media and
// mounts under /media, /mnt and /run/media.
QStringList mountedDisks()
{
    QStringList result;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Volumes that are invalid or not ready are skipped. The root, /home and other mounts
        // outside the three prefixes are never offered.
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/")) ||
            root.startsWith(QLatin1String("/run/media/")))
            result << root;
    }
    return result;
}
} // namespace

DriveSelectWindow::DriveSelectWindow(const QString& remembered, const QString& current, QWidget* parent)
    : ScreenWindow(parent)
{
    setObjectName(QStringLiteral("frmDriveSelect"));
    setWindowTitle(QStringLiteral("Veltrana"));

    auto* label = new QLabel(
        QStringLiteral("Choose the drive associated with the data disk. (Usually A: or E:)"), this);
    label->setObjectName(QStringLiteral("lblDrive"));
    label->setWordWrap(true);

    m_driveBox = new QComboBox(this);
    m_driveBox->setObjectName(QStringLiteral("drDrive"));
    m_driveBox->setEditable(true);
    // Typed text is not added as a list item, but it still changes the current text and therefore
    // m_drive.
    m_driveBox->setInsertPolicy(QComboBox::NoInsert);
    m_driveBox->setAccessibleName(tr("Data disk folder"));
    m_driveBox->setMinimumContentsLength(40);
    m_driveBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(m_driveBox);

    QStringList offered;
    // Entries are listed in order: remembered folder, current folder, then mounted disks. Empty
    // entries are dropped and duplicates are compared in native form, so a remembered folder equal
    // to the current one appears once.
    for (const QString& folder : QStringList{remembered, current} + mountedDisks()) {
        const QString shown = QDir::toNativeSeparators(folder);
        if (!folder.isEmpty() && !offered.contains(shown))
            offered << shown;
    }
    m_driveBox->addItems(offered);
    // m_drive keeps the text trimmed and with '/' separators, whatever separators the box shows.
    connect(m_driveBox, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_drive = QDir::fromNativeSeparators(text.trimmed()); });
    // Starts with the first offered entry, or empty when nothing was offered.
    m_drive = QDir::fromNativeSeparators(m_driveBox->currentText().trimmed());

    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setAccessibleName(tr("Browse for the data disk folder"));
    // Only Done is the default button, so Enter in the box accepts the dialog instead of opening
    // the folder browser.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &DriveSelectWindow::browse);

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("cmdDone"));
    done->setAccessibleName(QStringLiteral("Done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("cmdhelp"));
    help->setAccessibleName(QStringLiteral("Help"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &DriveSelectWindow::showHelp);

    auto* row = new QHBoxLayout;
    row->addWidget(m_driveBox, 1);
    row->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(done);
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addLayout(buttons);

    setTabOrder(m_driveBox, browse);
    setTabOrder(browse, done);
    setTabOrder(done, help);
    m_driveBox->setFocus(Qt::OtherFocusReason);
}

void DriveSelectWindow::setDrive(const QString& folder)
{
    // Setting the edit text fires currentTextChanged, which stores a trimmed copy. The assignment
    // after it leaves m_drive as the folder exactly as given.
    m_driveBox->setEditText(QDir::toNativeSeparators(folder));
    m_drive = folder;
}

void DriveSelectWindow::browse()
{
    // The browser starts in the home folder when nothing has been entered yet. A cancelled dialog
    // returns an empty string and leaves the choice unchanged.
    const QString chosen = messages().getExistingDirectory(this, tr("Choose the data disk folder"),
                                                           m_drive.isEmpty() ? QDir::homePath() : m_drive);
    if (!chosen.isEmpty())
        setDrive(chosen);
    // Focus returns to the box after the folder dialog, whether or not a folder was picked.
    m_driveBox->setFocus(Qt::OtherFocusReason);
}

void DriveSelectWindow::showHelp()
{
    messages().information(
        this, QStringLiteral("Veltrana"),
        QStringLiteral("Use the dropdown box to select the drive that the floppy data \n"
                       "diskette or USB Flash Drive is in. Floppy drives are usually A: or\n"
                       "B: and USB drives are usually E: or F:"));
}

} // namespace veltrana
