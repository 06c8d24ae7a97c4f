#pragma once
// Chooses the channels that take the settings of the shown analog input or
// valve. The copy itself is the project's rule (CopySettingsToChannels);
// this window only offers the channels of the same kind and says which ones
// were ticked.

#include <QDialog>
#include <QList>

class QListWidget;
class TConnection;
class TParameters;

class TCopySettingsDialog : public QDialog {
  Q_OBJECT
public:
  TCopySettingsDialog(TParameters &parameters, TConnection &source, QWidget *parent = nullptr);

  QListWidget *Channels() const { return FChannels; }
  // Ticks the entry of the channel; false when it is not offered.
  bool Choose(int channel, bool on = true);
  QList<int> Chosen() const;
  // Copies to the chosen channels; the number that took the settings.
  int CopyToChosen();

private:
  TParameters &FParameters;
  TConnection &FSource;
  QListWidget *FChannels;
};

// Opens the window for the source's settings (not modal to the program:
// it answers through its signal) and copies when it is confirmed.
TCopySettingsDialog *OpenCopySettings(TParameters &parameters, TConnection &source, QWidget *parent);
