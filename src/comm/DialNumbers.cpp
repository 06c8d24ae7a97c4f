/*
 * Builds the dial dialog's number list from the stored settings and records a dialled number back
 * into them, comparing numbers trimmed and in upper case.
 */
#include "DialNumbers.h"

#include "platform/AppParams.h"

TDialNumbers TDialNumbers::Load(const TAppParams &params)
{
  TDialNumbers d;
  // Stored entries are trimmed and upper-cased first, so " 0815a" and "0815A" count as one entry,
  // and blank ones are dropped.
  for (const QString &n : params.LastDialedList()) {
    const QString u = n.trimmed().toUpper();
    if (!u.isEmpty() && !d.Numbers.contains(u))
      d.Numbers << u;
  }
  d.Current = params.DialNumber().trimmed().toUpper();
  if (!d.Current.isEmpty() && !d.Numbers.contains(d.Current))
    d.Numbers << d.Current;
  d.Numbers.sort();
  return d;
}

void TDialNumbers::Remember(TAppParams &params, const QString &number)
{
  const QString u = number.trimmed().toUpper();
  if (u.isEmpty())
    return;
  params.SetDialNumber(u);
  bool known = false;
  // The stored list is compared in normalised form, so a number already there under other spacing
  // or case is not appended again.
  for (const QString &n : params.LastDialedList())
    known = known || n.trimmed().toUpper() == u;
  if (!known)
    params.AppendLastDialed(u);
}
