/*
 * Implements the prompts with one modal QMessageBox per call and passes busy calls to the busy
 * window when one is set. Information, Warning and Error show a single Ok; Question passes the
 * caller's buttons on. Show maps each button to a Qt standard button, runs the box and maps the
 * answer back.
 */
#include "app/GuiPrompts.h"

#include "app/Busy.h"
#include "app/PortListDialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton ToStandard(TPromptButton button)
{
  switch (button) {
  case TPromptButton::Ok: return QMessageBox::Ok;
  case TPromptButton::Cancel: return QMessageBox::Cancel;
  case TPromptButton::Yes: return QMessageBox::Yes;
  case TPromptButton::No: return QMessageBox::No;
  case TPromptButton::Abort: return QMessageBox::Abort;
  case TPromptButton::Retry: return QMessageBox::Retry;
  case TPromptButton::Ignore: return QMessageBox::Ignore;
  }
  // Reached only for a value outside the listed ones, which then counts as Ok.
  return QMessageBox::Ok;
}

QString Tr(const char *text)
{
  return QCoreApplication::translate("TGuiPrompts", text);
}

} // namespace

TGuiPrompts::TGuiPrompts(TBusy *busy, QWidget *parentWindow)
  : FBusy(busy)
  , FParent(parentWindow)
{
}

void TGuiPrompts::Information(const QString &text)
{
  Show(TPromptKind::Information, text, {TPromptButton::Ok});
}

void TGuiPrompts::Warning(const QString &text)
{
  Show(TPromptKind::Warning, text, {TPromptButton::Ok});
}

void TGuiPrompts::Error(const QString &text)
{
  Show(TPromptKind::Error, text, {TPromptButton::Ok});
}

TPromptButton TGuiPrompts::Question(const QString &text, const QList<TPromptButton> &buttons, TPromptKind kind)
{
  // An empty list becomes Ok, since Show reads the first button as the default.
  return Show(kind, text, buttons.isEmpty() ? QList<TPromptButton>{TPromptButton::Ok} : buttons);
}

TPromptButton TGuiPrompts::Show(TPromptKind kind, const QString &text, const QList<TPromptButton> &buttons)
{
  QMessageBox::Icon icon = QMessageBox::Question;
  QString title;
  switch (kind) {
  case TPromptKind::Information:
    icon = QMessageBox::Information;
    title = Tr(QT_TR_NOOP("Information"));
    break;
  case TPromptKind::Warning:
    icon = QMessageBox::Warning;
    title = Tr(QT_TR_NOOP("Warning"));
    break;
  case TPromptKind::Error:
    icon = QMessageBox::Critical;
    title = Tr(QT_TR_NOOP("Error"));
    break;
  case TPromptKind::Confirmation:
    icon = QMessageBox::Question;
    title = Tr(QT_TR_NOOP("Confirm"));
    break;
  }
  // Made without buttons and then given exactly the requested ones; FParent is a QPointer, so a
  // parent window deleted since it was set gives a box without parent.
  QMessageBox box(icon, title, text, QMessageBox::NoButton, FParent);
  QMessageBox::StandardButtons standard;
  for (const TPromptButton b : buttons)
    standard |= ToStandard(b);
  box.setStandardButtons(standard);
  box.setDefaultButton(ToStandard(buttons.first()));
  const int answer = box.exec();
  for (const TPromptButton b : buttons) {
    if (answer == ToStandard(b))
      return b;
  }
  if (buttons.contains(TPromptButton::Cancel))
    return TPromptButton::Cancel;
  if (buttons.contains(TPromptButton::No))
    return TPromptButton::No;
  return buttons.last();
}

QString TGuiPrompts::ChoosePort(const QString &current)
{
  TPortListDialog dialog(SystemPorts(), current, FParent);
  // Returns the chosen port, or an empty string when the dialog is cancelled.
  if (FParent)
    dialog.setFont(FParent->font());
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}

void TGuiPrompts::BusyStart(const QString &title, int first, int last)
{
  // Does nothing without a busy window, including one deleted since it was set.
  if (FBusy != nullptr)
    FBusy->Start(title, first, last);
}

void TGuiPrompts::BusyStep(int step)
{
  if (FBusy != nullptr)
    FBusy->SetPosition(step);
}

void TGuiPrompts::BusyHide()
{
  if (FBusy != nullptr)
    FBusy->hide();
}
