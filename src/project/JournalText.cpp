/*
 * Builds the strings one journal entry shows, translated in the "Journal" context. The outcome
 * text comes from the verification state. A rename shows the translated connection type with the
 * old and new names. A value change shows the setting label, the kind's identifier and the old and
 * new numbers.
 */
#include "project/JournalText.h"

#include "catalogue/CatalogueTexts.h"
#include "model/SettingLabels.h"

#include <QCoreApplication>

namespace {

QString Tr(const char *text)
{
  return QCoreApplication::translate("Journal", text);
}

QString OutcomeText(const TJournalEntry &e)
{
  switch (e.Outcome) {
  case TVerifyState::vsPending: return Tr("pending");
  case TVerifyState::vsConfirmed: return Tr("confirmed");
  // The "differs" and "adjusted" texts carry the value read back from the controller.
  case TVerifyState::vsDiffers: return Tr("differs (controller: %1)").arg(e.ControllerValue);
  case TVerifyState::vsOffline: return Tr("offline, kept in the project");
  case TVerifyState::vsAdjusted: return Tr("adjusted (controller: %1)").arg(e.ControllerValue);
  case TVerifyState::vsFailed: return Tr("failed, no answer from the controller");
  // vsNone leaves the switch and reads as "kept in the project", the same as any other value not
  // listed.
  case TVerifyState::vsNone: break;
  }
  return Tr("kept in the project");
}

} // namespace

TJournalText JournalText(const TJournalEntry &e)
{
  TJournalText t;
  // A fixed, locale-independent 24-hour format, so the texts sort by time.
  t.Time = e.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  // A pin is told by its place; a channel below 0 means the pin has none.
  t.Channel = !e.Place.isEmpty() ? e.Place : e.Channel >= 0 ? QString::number(e.Channel) : QString();
  t.Outcome = OutcomeText(e);
  // A rename has names instead of numbers and no kind identifier, so Identifier stays empty.
  if (e.IsRename()) {
    t.What = Tr("Name of %1").arg(TCatalogueTexts::Text(txConnectionTypes, e.NamedType));
    t.Old = e.OldName;
    t.New = e.NewName;
  } else {
    t.What = SettingLabel(e.Kind, e.Channel);
    t.Identifier = ParamTypeName(e.Kind);
    t.Old = QString::number(e.OldValue);
    t.New = QString::number(e.NewValue);
  }
  return t;
}
