#pragma once

#include "CommTerminalButtons.h"
#include "HelpWindow.h"
#include "KeySequencePlayer.h"
#include "PortOpener.h"
#include "ScreenRecognizer.h"
#include "TermHelp.h"
#include "TermSettings.h"
#include "TermStartup.h"

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class ITermPort;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TStatusLights;
class TTerminalWidget;

// The terminal's one window: a VT100 terminal on one serial port for the
// controller's text menu, with function buttons that type the menu's key
// sequences and follow the menu by the screens it draws.
class TVTTerm : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int TerminalRows = 25;
    static constexpr int TerminalColumns = 132;
    static constexpr int ScrollbackRows = 2000;

    // Takes the port over.
    TVTTerm(const TTermStartup &startup, ITermPort *port, QWidget *parent = nullptr);
    ~TVTTerm() override;

    // Replace the message box (tests).
    void setRetryPrompt(TPortOpener::TAskRetry prompt);
    void setHelp(const TTermHelp &help);
    // The help window once it was asked for.
    THelpWindow *helpWindow() const { return m_helpWindow; }
    void setPauseUnitMs(int ms);

    int level() const { return m_level; }
    // The baud rate the port has or gets: from the start-up values until the
    // port is opened with the selector's rate.
    int baudRate() const { return m_baud; }
    bool isPortOpen() const;
    bool isSequenceRunning() const { return m_player.isBusy(); }

    QComboBox *portSelector() const { return m_portSelector; }
    QComboBox *baudSelector() const { return m_baudSelector; }
    QCheckBox *zemoCheckBox() const { return m_zemoCheck; }
    QPushButton *openButton() const { return m_openButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // 1..8 the function buttons, 9 help.
    QPushButton *button(int n) const;
    QPushButton *levelButton() const { return m_levelButton; }
    QFrame *buttonPanel() const { return m_buttonPanel; }
    TTerminalWidget *terminal() const { return m_terminal; }
    TStatusLights *statusLights() const { return m_lights; }

public slots:
    void openPort();
    void closePort();
    void switchLevel(int level);
    void nextLevel();
    void runButton(int n);
    void showHelp();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void fillPortSelector(const TTermStartup &startup);
    void setPortControls(bool open);
    void onReadyRead();
    void onSendBytes(const QByteArray &bytes);
    void onCursorMoved(int row, int column);
    void onPortLost(const QString &reason);
    bool askRetry(const QString &message);

    std::unique_ptr<ITermPort> m_port;
    TTermSettings m_settings;
    TCommTerminalButtons m_buttons;
    TKeySequencePlayer m_player;
    TScreenRecognizer m_recognizer;
    TTermHelp m_help;
    TPortOpener::TAskRetry m_retryPrompt;
    QPointer<THelpWindow> m_helpWindow;

    int m_level = 0; // 0: not set yet
    int m_baud;
    bool m_silent;
    bool m_shown = false;
    bool m_destroying = false;

    QComboBox *m_portSelector = nullptr;
    QComboBox *m_baudSelector = nullptr;
    QCheckBox *m_zemoCheck = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    TTerminalWidget *m_terminal = nullptr;
    QFrame *m_buttonPanel = nullptr;
    QPushButton *m_functionButtons[9] = {};
    QPushButton *m_levelButton = nullptr;
    TStatusLights *m_lights = nullptr;
    QLabel *m_portLabel = nullptr;
};
