#pragma once
// The numbers the dial dialog offers: every number dialled before (the
// [Modem] list) and the last one dialled, in upper case, sorted, each once.
// Dialling a number that is not in the list yet appends it.

#include <QString>
#include <QStringList>

class TAppParams;

struct TDialNumbers {
  QStringList Numbers;
  // The last number dialled; empty when none was.
  QString Current;

  static TDialNumbers Load(const TAppParams &params);
  // Stores `number` as the last dialled and, when it is new, appends it to the list.
  static void Remember(TAppParams &params, const QString &number);
};
