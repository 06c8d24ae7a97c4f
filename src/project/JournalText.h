#pragma once
// How a journal entry reads, in the current language, wherever it is shown
// (the journal window and the commissioning report): what was changed, its
// channel, the old and new value (the names for a rename) and what became
// of the change.

#include "model/ChangeJournal.h"

#include <QString>

struct TJournalText {
  QString Time;
  // As users read it ("I-max of valve 3"); the kind's identifier beside it.
  QString What;
  QString Identifier;
  QString Channel;
  QString Old;
  QString New;
  QString Outcome;
};

TJournalText JournalText(const TJournalEntry &entry);
