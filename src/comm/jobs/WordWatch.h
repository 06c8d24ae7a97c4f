#pragma once
// Watches the bytes a controller's text menu prints for one word, letter case
// ignored. Only the most recent bytes are kept, so a word split across
// arrivals is still found and a long screen costs nothing.

#include <QByteArray>

class TWordWatch {
public:
  explicit TWordWatch(const QByteArray &word = {}) { Reset(word); }

  void Reset(const QByteArray &word)
  {
    FWanted = word.toUpper();
    FTail.clear();
    FFound = FWanted.isEmpty();
  }
  // True once the word has been seen (and stays true until Reset).
  bool Feed(const QByteArray &bytes)
  {
    for (char c : bytes) {
      if (FFound)
        break;
      FTail.append(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
      if (FTail.size() > FWanted.size())
        FTail.remove(0, 1);
      FFound = FTail == FWanted;
    }
    return FFound;
  }
  bool Found() const { return FFound; }
  QByteArray Word() const { return FWanted; }

private:
  QByteArray FWanted;
  QByteArray FTail;
  bool FFound = false;
};
