// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ScreenWindow.h"

class QComboBox;
class QPushButton;

namespace veltrana {

// frmDriveSelect: where the data disk is. On this platform the "drive" is a
// folder: the box drDrive offers the remembered data folder first, then the
// folder in use and the mounted removable disks, and takes any folder typed
// in; "Browse..." opens a folder chooser. "Done" closes the dialog with the
// folder shown (so does closing the window).
class DriveSelectWindow : public ScreenWindow
{
    Q_OBJECT

public:
    // `remembered`: the FilePath setting, offered first; `current`: the data
    // folder in use (may be empty).
    DriveSelectWindow(const QString& remembered, const QString& current, QWidget* parent = nullptr);

    // The chosen folder, updated whenever the choice changes.
    QString drive() const { return m_drive; }
    void setDrive(const QString& folder);

    QComboBox* driveBox() const { return m_driveBox; }

private:
    void browse();
    void showHelp();

    QComboBox* m_driveBox;
    QString m_drive;
};

} // namespace veltrana
