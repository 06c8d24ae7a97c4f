#pragma once
// Every pin of the project in one table: its identity, the user's name for
// it, the device connected to it and a remark. Edited in place and applied
// in one step; the quick way to name many pins at once. The list of pins is
// taken when the window opens.

#include "app/GTForm.h"

#include "model/ConnectionType.h"

#include <QList>

class QPushButton;
class QTableWidget;
class IUserPrompts;
class TConnectionHeader;
class TProject;

class TViewConfigurationNames : public TGTForm {
  Q_OBJECT
public:
  enum TColumn { colHeader, colName, colDevice, colRemark, ColumnCount };

  TViewConfigurationNames(TProject &project, IUserPrompts &prompts, QWidget *parent = nullptr);

  // A row of the table: the (type, channel) pair its header was found by.
  // Rows keep the pair rather than the header, so that a project replaced
  // while the window stays open is never reached through a stale header.
  struct TRowKey {
    TConnectionType Type;
    int Channel;
  };

  // The project's headers of every connection type and channel, each once,
  // by device, terminal block and pin number.
  static QList<TRowKey> CollectHeaders(TProject &project);
  // The header's present value of that column.
  static QString Value(const TConnectionHeader &header, int column);

  QTableWidget *StringGrid() const { return FGrid; }
  QPushButton *ApplyButton() const { return FApplyButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  // The header of a row in the project as it is now; none when it is gone.
  TConnectionHeader *HeaderOf(int row) const;

  // Writes every changed cell into its header.
  void Apply();

protected:
  void closeEvent(QCloseEvent *event) override;
  void LanguageChange() override;

private:
  void Fill();
  void CellChanged(int row, int column);
  void SetColumnTitles();

  TProject &FProject;
  IUserPrompts &FPrompts;
  QList<TRowKey> FRows;
  QTableWidget *FGrid;
  QPushButton *FApplyButton;
  QPushButton *FCancelButton;
  bool FFilling = false;
};
