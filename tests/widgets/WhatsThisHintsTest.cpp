// "What's this?" answers from the hints controls already have.
#include "WhatsThisHints.h"

#include "QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <gtest/gtest.h>

namespace {

// The popup QWhatsThis shows is a top-level widget of its own class.
QWidget *WhatsThisPopup()
{
  // Only visible top-level widgets count, so a popup that has already been closed is not found;
  // nullptr means no popup is showing.
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0)
      return w;
  }
  return nullptr;
}

// The members are built in declaration order, so Top exists before the controls are parented to it
// and Box exists before Inner. Box carries only a status tip, and Inner carries none.
struct Window {
  QWidget Top;
  QPushButton *Own = new QPushButton(QStringLiteral("Own"), &Top);
  QCheckBox *Tipped = new QCheckBox(QStringLiteral("Tipped"), &Top);
  QWidget *Box = new QWidget(&Top);
  QLineEdit *Inner = new QLineEdit(Box);
  QPushButton *Silent = new QPushButton(QStringLiteral("Silent"), &Top);
  Window()
  {
    auto *layout = new QVBoxLayout(&Top);
    for (QWidget *w : {static_cast<QWidget *>(Own), static_cast<QWidget *>(Tipped), Box, static_cast<QWidget *>(Silent)})
      layout->addWidget(w);
    Own->setWhatsThis(QStringLiteral("own text"));
    Own->setToolTip(QStringLiteral("own tip"));
    Tipped->setToolTip(QStringLiteral("tool tip"));
    Tipped->setStatusTip(QStringLiteral("status tip"));
    Box->setStatusTip(QStringLiteral("status of the box"));
  }
};

} // namespace

TEST(WhatsThisHints, HintRules)
{
  Window w;
  // The order shown here: a widget's own what's-this text comes before its tooltip, and a tooltip
  // comes before a status tip. Silent has no hint of its own or inherited, and it answers with an
  // empty string.
  EXPECT_EQ(TWhatsThisHints::HintOf(w.Own), QStringLiteral("own text"));
  EXPECT_EQ(TWhatsThisHints::HintOf(w.Tipped), QStringLiteral("tool tip"));
  // A field inside a composite control answers with the control's hint.
  EXPECT_EQ(TWhatsThisHints::HintOf(w.Inner), QStringLiteral("status of the box"));
  EXPECT_EQ(TWhatsThisHints::HintOf(w.Silent), QString());

  QAction action(QStringLiteral("&Save"));
  // An action with nothing else answers with its text, the '&' mnemonic removed. A status tip
  // replaces that text, and a shortcut is appended in parentheses. A tool button answers with the
  // hint of its default action.
  EXPECT_EQ(TWhatsThisHints::HintOf(&action), QStringLiteral("Save"));
  action.setStatusTip(QStringLiteral("Save project"));
  EXPECT_EQ(TWhatsThisHints::HintOf(&action), QStringLiteral("Save project"));
  action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(TWhatsThisHints::HintOf(&action), QStringLiteral("Save project (Ctrl+S)"));
  QToolButton button;
  button.setDefaultAction(&action);
  EXPECT_EQ(TWhatsThisHints::HintOf(&button), QStringLiteral("Save project (Ctrl+S)"));
  action.setWhatsThis(QStringLiteral("Writes the project file"));
  EXPECT_EQ(TWhatsThisHints::HintOf(&action), QStringLiteral("Writes the project file"));
}

TEST(WhatsThisHints, ControlsAnswerInWhatsThisMode)
{
  TWhatsThisHints hints;
  // The filter is installed on the application so that it sees the events of every widget, and it
  // is removed at the end so that later tests run without it.
  qApp->installEventFilter(&hints);
  Window w;
  QAction *save = new QAction(QStringLiteral("&Save"), &w.Top);
  save->setStatusTip(QStringLiteral("Save project"));
  QAction *own = new QAction(QStringLiteral("Own"), &w.Top);
  own->setWhatsThis(QStringLiteral("own help"));
  w.Top.show();

  // Entering the mode lends the actions their hints; an own text stays.
  QWhatsThis::enterWhatsThisMode();
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  EXPECT_EQ(save->whatsThis(), QStringLiteral("Save project"));
  EXPECT_EQ(own->whatsThis(), QStringLiteral("own help"));
  // The lent hint follows a new hint the next time.
  QWhatsThis::leaveWhatsThisMode();
  save->setStatusTip(QStringLiteral("Projekt speichern"));
  QWhatsThis::enterWhatsThisMode();
  // The lent text is renewed on each entry, not kept from the first: the new status tip shows, not
  // "Save project".
  EXPECT_EQ(save->whatsThis(), QStringLiteral("Projekt speichern"));
  QWhatsThis::leaveWhatsThisMode();

  struct {
    QWidget *Widget;
    bool Answers;
  } cases[] = {{w.Silent, false}, {w.Tipped, true}, {w.Inner, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Widget->metaObject()->className());
    QHelpEvent query(QEvent::QueryWhatsThis, QPoint(2, 2), c.Widget->mapToGlobal(QPoint(2, 2)));
    // The event starts ignored, so acceptance can only come from the hint filter or the widget,
    // and acceptance means the widget has something to show.
    query.ignore();
    QApplication::sendEvent(c.Widget, &query);
    EXPECT_EQ(query.isAccepted(), c.Answers);

    QHelpEvent show(QEvent::WhatsThis, QPoint(2, 2), c.Widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(c.Widget, &show);
    QWidget *popup = WhatsThisPopup();
    EXPECT_EQ(popup != nullptr, c.Answers);
    // Gone at once, so that the next case starts without one.
    delete popup;
  }
  qApp->removeEventFilter(&hints);
}
