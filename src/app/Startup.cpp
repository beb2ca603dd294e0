// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include "app/AboutWindow.h"
#include "app/DataFolderSelection.h"
#include "app/MainMenuWindow.h"
#include "app/ScreenRouter.h"
#include "ui/AppState.h"
#include "ui/FieldHelpers.h"
#include "ui/SecretCodeCheck.h"

#include <QApplication>
#include <QEventLoop>

namespace veltrana {

Startup::Startup(AppState& state, MainMenuWindow& window, StartupOptions options)
    : m_state(state), m_window(window), m_options(std::move(options))
{
}

bool Startup::run()
{
    showNormalPointer();

    DataFolderSelection selection(m_state, m_window.router(), &m_window);
    selection.setOverride(m_options.dataFolderOverride);
    if (selection.select(true) != DataFolderSelection::Outcome::Selected)
        return false;

    // Without a secret code a finished test could never be handed back to
    // staff; staff who decline here are asked again before a test.
    ensureSecretCodeAtStartup(&m_window, m_state);

    showHourglass();
    m_state.setSoundFolder(m_state.settings().sndPath());

    // Splash: the main window stays hidden until the logo has faded in.
    m_state.listRefresh = true;
    m_window.hide();
    {
        AboutWindow splash(true);
        splash.setFadeInterval(m_options.fadeIntervalMs);
        QEventLoop wait;
        QObject::connect(&splash, &AboutWindow::fadeFinished, &wait, &QEventLoop::quit);
        splash.show();
        emit splashShown(&splash);
        if (!splash.fadeDone())
            wait.exec();
        showHourglass();
        splash.close();
    }

    // A test interrupted on this data folder is offered before the menu.
    if (m_window.router().unfinishedTest)
        m_window.router().unfinishedTest(&m_window);

    m_window.setWindowTitle(QStringLiteral("Veltrana"));
    m_window.show();
    centerForm(&m_window);
    m_window.activateWindow();
    m_window.raise();
    m_window.activate();

    m_window.setNumLock(m_state.settings().numLock());
    m_window.setPrintToDosPort(m_state.settings().printDos());

    m_state.listRefresh = true;
    showNormalPointer();
    emit mainWindowShown();
    return true;
}

} // namespace veltrana
