/*
 * Builds and runs the terminal's main window. The top panel holds the port and baud selectors, the
 * ZEMO switch and Open/Close; below it sit the terminal widget, the function button panel, and a
 * status bar with the port label and lights. Received bytes go from the port's readyRead to the
 * terminal widget. Typed keys and button sequences go through the key sequence player, whose
 * bytesOut writes to the port. Cursor moves feed the screen recognizer, which may switch the
 * button level. The first show puts the controls into the closed state and, when silent, opens the
 * port.
 */
#include "Terminal.h"

#include "BaudSelection.h"
#include "Logo.h"
#include "PortNames.h"
#include "StatusLights.h"
#include "TermPort.h"
#include "widgets/HelpWindow.h"
#include "widgets/TerminalWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// Message boxes use this title, which differs from the window's own title.
static const QString kTitle = QStringLiteral("QUOR VT Terminal");

TVTTerm::TVTTerm(const TTermStartup &startup, ITermPort *port, QWidget *parent)
    : QMainWindow(parent)
    , m_port(port)
    , m_buttons(startup.Codes)
    , m_baud(startup.Baud)
    , m_silent(startup.Silent)
{
    Q_ASSERT(port);
    // The window owns the port through m_port. Clearing the QObject parent keeps a parent from
    // deleting it a second time.
    m_port->setParent(nullptr);
    setWindowTitle(QStringLiteral("QUOR VT Terminal (RS232)"));
    buildWindow();
    fillPortSelector(startup);
    // The selector shows the start-up rate, while m_baud keeps that rate until openPort reads the
    // selector.
    m_baudSelector->setCurrentIndex(TBaudSelection::indexForBaud(startup.Baud));

    connect(m_port.get(), &ITermPort::readyRead, this, &TVTTerm::onReadyRead);
    connect(m_port.get(), &ITermPort::lost, this, &TVTTerm::onPortLost);
    connect(m_port.get(), &ITermPort::lineError, m_lights, &TStatusLights::noteError);
    connect(m_terminal, &TTerminalWidget::sendBytes, this, &TVTTerm::onSendBytes);
    connect(m_terminal, &TTerminalWidget::cursorMoved, this, &TVTTerm::onCursorMoved);
    // A sequence's bytes are written only while the port is open, and TX flashes only when the
    // write took at least one byte.
    connect(&m_player, &TKeySequencePlayer::bytesOut, this, [this](const QByteArray &bytes) {
        if (m_port->isOpen() && m_port->write(bytes) > 0)
            m_lights->noteSent();
    });
    connect(&m_player, &TKeySequencePlayer::levelRequested, this, &TVTTerm::switchLevel);

    // F1 opens the help wherever the focus is in this window, on release as
    // the press already went to the terminal as its PF1 key.
    qApp->installEventFilter(this);
}

TVTTerm::~TVTTerm()
{
    // The filter goes first, so no key event reaches the window while it is being destroyed.
    qApp->removeEventFilter(this);
    // With m_destroying set, closePort stops after the port and leaves the label and buttons
    // alone.
    m_destroying = true;
    // The visible Close button stands for the open state; the port is checked too in case the two
    // differ.
    if (m_closeButton->isVisible() || m_port->isOpen())
        closePort();
    // The child widgets go after this object's members; nothing of theirs
    // may reach the members from now on.
    m_terminal->disconnect(this);
    m_port->disconnect(this);
}

void TVTTerm::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    // Top panel: port, baud rate, panel switch, open/close, logo.
    auto *top = new QFrame(central);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    m_portSelector = new QComboBox(top);
    m_portSelector->setObjectName(QStringLiteral("PortSelector"));
    m_portSelector->setMinimumContentsLength(14);
    m_portSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_baudSelector = new QComboBox(top);
    m_baudSelector->setObjectName(QStringLiteral("BaudSelector"));
    m_baudSelector->addItems(TBaudSelection::items());
    m_baudSelector->setCurrentIndex(TBaudSelection::DefaultIndex);
    m_zemoCheck = new QCheckBox(QStringLiteral("ZEMO"), top);
    m_zemoCheck->setObjectName(QStringLiteral("ZemoCheck"));
    m_zemoCheck->setChecked(true);
    m_openButton = new QPushButton(QStringLiteral("Open"), top);
    m_openButton->setObjectName(QStringLiteral("OpenButton"));
    // Open is the default button, so Enter opens the port while the port is closed.
    m_openButton->setAutoDefault(true);
    m_openButton->setDefault(true);
    m_closeButton = new QPushButton(QStringLiteral("Close"), top);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setAutoDefault(true);
    // Close stays hidden until the port opens; closeEvent and the destructor read its visibility
    // as the open state.
    m_closeButton->hide();
    topLayout->addWidget(m_portSelector);
    topLayout->addWidget(m_baudSelector);
    topLayout->addSpacing(8);
    topLayout->addWidget(m_zemoCheck);
    topLayout->addSpacing(8);
    topLayout->addWidget(m_openButton);
    topLayout->addWidget(m_closeButton);
    topLayout->addStretch(1);
    topLayout->addWidget(new TLogo(top));
    layout->addWidget(top);

    // The terminal.
    m_terminal = new TTerminalWidget(TerminalRows, TerminalColumns, central);
    m_terminal->setObjectName(QStringLiteral("Terminal"));
    m_terminal->setColors(Qt::black, Qt::white);
    m_terminal->setCursorShown(false);
    m_terminal->setAnswerBack(QStringLiteral("ZIDOraze"));
    m_terminal->setHighCharactersShown(false);
    m_terminal->setActive(false);
    // Delete sends DEL and the keypad's * + - / send the DEC keypad's keys:
    // the terminal widget's own key map does that already, in both keypad
    // modes, so nothing is added here.
    //
    // The grid keeps all its columns when the scroll bar comes with the
    // scroll-back.
    m_terminal->setScrollbackLines(ScrollbackRows);
    // The minimum size is measured while scroll-back is on, so it includes the scroll bar's width.
    // Scroll-back then goes off to match the ZEMO box, which starts checked.
    m_terminal->setMinimumSize(m_terminal->sizeHint());
    m_terminal->setScrollbackLines(0);
    layout->addWidget(m_terminal, 1);

    // Function buttons: odd numbers above even ones, level and help at the end.
    m_buttonPanel = new QFrame(central);
    m_buttonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto *grid = new QGridLayout(m_buttonPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int n = 1; n <= 9; ++n) {
        auto *button = new QPushButton(m_buttonPanel);
        button->setObjectName(QStringLiteral("Button%1").arg(n));
        button->setMinimumHeight(30);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_functionButtons[n - 1] = button;
        if (n <= 8) {
            // Odd buttons go to row 0 and even ones to row 1, with column (n - 1) / 2; button 3
            // lands at (0, 1) and button 4 at (1, 1). Button 9 is only made here and becomes Help.
            grid->addWidget(button, (n - 1) % 2, (n - 1) / 2);
            connect(button, &QPushButton::clicked, this, [this, n] { runButton(n); });
        }
    }
    m_levelButton = new QPushButton(m_buttonPanel);
    m_levelButton->setObjectName(QStringLiteral("LevelButton"));
    m_levelButton->setMinimumHeight(30);
    m_levelButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(m_levelButton, 0, 4);
    QPushButton *help = m_functionButtons[8];
    help->setText(QStringLiteral("Help"));
    grid->addWidget(help, 1, 4);
    connect(m_levelButton, &QPushButton::clicked, this, [this] {
        nextLevel();
        // Focus goes back to the terminal so that typing still goes to the controller.
        m_terminal->setFocus();
    });
    connect(help, &QPushButton::clicked, this, &TVTTerm::showHelp);
    layout->addWidget(m_buttonPanel);

    setCentralWidget(central);

    m_lights = new TStatusLights(m_port.get(), this);
    m_portLabel = new QLabel(this);
    // The label takes the free width, and the lights stay at the bar's right end.
    statusBar()->addWidget(m_portLabel, 1);
    statusBar()->addPermanentWidget(m_lights);

    connect(m_openButton, &QPushButton::clicked, this, &TVTTerm::openPort);
    connect(m_closeButton, &QPushButton::clicked, this, &TVTTerm::closePort);
    // activated fires only on the user's choice, so a choice is stored at once, before any open;
    // setCurrentIndex in code stores nothing.
    connect(m_portSelector, &QComboBox::activated, this,
            [this](int index) { m_settings.writePort(m_portSelector->itemText(index)); });
    connect(m_baudSelector, &QComboBox::activated, this,
            [this](int index) { m_settings.writeBaud(TBaudSelection::baudForIndex(index)); });
    connect(m_zemoCheck, &QCheckBox::toggled, this, [this](bool shown) {
        // The window grows and shrinks with the panel, so the terminal keeps
        // its 25 rows instead of gaining an empty band below them.
        const int panelHeight = (shown ? m_buttonPanel->sizeHint().height() : m_buttonPanel->height())
                                + centralWidget()->layout()->spacing();
        const int height = this->height() + (shown ? panelHeight : -panelHeight);
        m_buttonPanel->setVisible(shown);
        // Hidden, maximized and full-screen windows keep their size; only the panel and the
        // scroll-back change.
        if (isVisible() && !isMaximized() && !isFullScreen()) {
            // The minimum height must follow before the window may shrink.
            centralWidget()->layout()->activate();
            this->layout()->activate();
            resize(width(), height);
        }
        // The buttons follow the menu screen by screen; with them away the
        // terminal is a plain terminal that keeps what scrolls off.
        m_terminal->setScrollbackLines(shown ? 0 : ScrollbackRows);
    });
}

void TVTTerm::fillPortSelector(const TTermStartup &startup)
{
    QStringList ports = TPortNames::systemPorts();
    // A port named on the command line is offered even where the system does
    // not list it (a pseudo-terminal, a device the listing misses).
    if (startup.PortGiven && !startup.Port.isEmpty() && !ports.contains(startup.Port))
        ports.append(startup.Port);
    m_portSelector->addItems(ports);
    const int index = ports.indexOf(startup.Port);
    // A start-up port missing from the list selects the first port, or nothing (-1) when the list
    // is empty.
    m_portSelector->setCurrentIndex(index >= 0 ? index : (ports.isEmpty() ? -1 : 0));
}

void TVTTerm::setRetryPrompt(TPortOpener::TAskRetry prompt)
{
    m_retryPrompt = std::move(prompt);
}

void TVTTerm::setHelp(const TTermHelp &help)
{
    m_help = help;
    // The old help window is deleted so the next showHelp builds one on the new book; the QPointer
    // turns null by itself.
    delete m_helpWindow;
}

void TVTTerm::setPauseUnitMs(int ms)
{
    m_player.setPauseUnitMs(ms);
}

bool TVTTerm::isPortOpen() const
{
    return m_port->isOpen();
}

QPushButton *TVTTerm::button(int n) const
{
    // Numbers outside 1..9 give nullptr.
    return n >= 1 && n <= 9 ? m_functionButtons[n - 1] : nullptr;
}

bool TVTTerm::askRetry(const QString &message)
{
    // A prompt set by setRetryPrompt replaces the message box.
    if (m_retryPrompt)
        return m_retryPrompt(message);
    QMessageBox box(QMessageBox::Warning, kTitle, message, QMessageBox::Abort | QMessageBox::Retry, this);
    box.setDefaultButton(QMessageBox::Retry);
    // Retry is the default; any other answer gives up.
    return box.exec() == QMessageBox::Retry;
}

void TVTTerm::openPort()
{
    // An open port is left alone, so a second click or a late silent open does nothing.
    if (m_port->isOpen())
        return;
    const QString name = m_portSelector->currentText();
    m_baud = TBaudSelection::baudForIndex(m_baudSelector->currentIndex());
    TPortOpener opener([this](const QString &message) { return askRetry(message); });
    // When the opener reports failure, the window stays in its closed state and no settings are
    // written.
    if (!opener.open(*m_port, name, m_baud))
        return;

    // Only a rate and port that actually opened are stored.
    m_settings.writePort(name);
    m_settings.writeBaud(m_baud);
    m_portLabel->setText(QStringLiteral("%1, %2 Baud").arg(name).arg(m_baud));
    m_lights->start();
    setPortControls(true);
    m_terminal->setFocus();
}

void TVTTerm::closePort()
{
    // The sequence stops first, so no more bytes head for the port. The lights stop before the
    // port closes, so no tick reads a closed port.
    m_player.cancel();
    m_lights->stop();
    m_port->close();
    m_terminal->setActive(false);
    // From the destructor only the player, lights, port and terminal are touched.
    if (m_destroying)
        return;
    m_portLabel->clear();
    setPortControls(false);
    m_openButton->setFocus();
}

void TVTTerm::setPortControls(bool open)
{
    m_terminal->setActive(open);
    m_openButton->setVisible(!open);
    m_closeButton->setVisible(open);
    m_portSelector->setEnabled(!open);
    m_baudSelector->setEnabled(!open);
    // Help is disabled with the rest while the port is closed, but F1 still reaches showHelp
    // through the event filter.
    for (QPushButton *button : m_functionButtons)
        button->setEnabled(open);
    m_levelButton->setEnabled(open);
}

void TVTTerm::switchLevel(int level)
{
    // An out-of-range level is ignored, and m_level stays as it was.
    if (level < 1 || level > TCommTerminalButtons::LevelCount)
        return;
    m_level = level;
    m_levelButton->setText(QStringLiteral("Level %1").arg(level));
    for (int n = 1; n <= TCommTerminalButtons::ButtonCount; ++n)
        m_functionButtons[n - 1]->setText(m_buttons.button(level, n).caption());
}

void TVTTerm::nextLevel()
{
    const int next = m_level + 1;
    // From the last level, and from 0 before any level is set, it wraps to level 1.
    switchLevel(next > TCommTerminalButtons::LevelCount || m_level < 1 ? 1 : next);
}

void TVTTerm::runButton(int n)
{
    // Button n plays the keys defined for it at the current level.
    m_player.play(m_buttons.button(m_level, n).Keys);
    m_terminal->setFocus();
}

void TVTTerm::showHelp()
{
    const QString topic = QStringLiteral("Introduction");
    // The page is checked before any window is made, so a missing manual only shows a warning.
    if (!m_help.topicUrl(topic).isValid()) {
        QMessageBox::warning(this, kTitle, QStringLiteral("The help page was not found."));
        return;
    }
    // One help window, shown again at the topic; it goes with this window.
    if (!m_helpWindow)
        m_helpWindow = new THelpWindow(m_help.book(), this);
    m_helpWindow->showPage(m_help.topicPage(topic));
    m_helpWindow->show();
    m_helpWindow->raise();
}

void TVTTerm::onReadyRead()
{
    // Empty reads are dropped, so RX does not flash for nothing.
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    m_lights->noteReceived();
    m_terminal->feed(bytes);
}

void TVTTerm::onSendBytes(const QByteArray &bytes)
{
    // Typed keys go to the player rather than straight to the port, and reach the port through its
    // bytesOut.
    m_player.type(bytes);
}

void TVTTerm::onCursorMoved(int row, int column)
{
    // The recognizer reads rows through the callback and returns a level above 0 only when the
    // screen calls for one.
    const int level = m_recognizer.cursorMoved(
        row, column, [this](int r) { return m_terminal->rowText(r); }, m_level);
    if (level > 0)
        switchLevel(level);
}

void TVTTerm::onPortLost(const QString &reason)
{
    // closePort clears the label, so the reason is set after it.
    closePort();
    m_portLabel->setText(QStringLiteral("The port was closed: %1").arg(reason));
}

void TVTTerm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent runs on every show; only the first one sets up the level, the controls and the
    // silent open.
    if (m_shown)
        return;
    m_shown = true;
    switchLevel(1);
    setPortControls(false);
    m_openButton->setFocus();
    if (m_silent)
        QTimer::singleShot(0, this, &TVTTerm::openPort);
}

void TVTTerm::closeEvent(QCloseEvent *event)
{
    // Only a port that is open by the controls is closed here.
    if (m_closeButton->isVisible())
        closePort();
    QMainWindow::closeEvent(event);
}

bool TVTTerm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat() && key->modifiers() == Qt::NoModifier && widget
            && widget->window() == this) {
            showHelp();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
