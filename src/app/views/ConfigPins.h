#pragma once
// The editor of the device catalogue: devices, their terminal blocks and
// their pins as a tree, and beside it the fields of the selected entry.
// Edits go into the catalogue in memory when they are committed (at once
// with AutoCommit, on the next selection, or with "Apply"); the catalogue
// file is written when the editor closes and the user agrees, which it asks
// only when the catalogue in memory differs from the file.

#include "app/GTForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class IUserPrompts;
class TConfigDevice;
class TConfigTerminalBlock;
class TConfiguration;
class TPinInfo;

class TConfigPins : public TGTForm {
  Q_OBJECT
public:
  enum TNodeKind { nkRoot, nkDevice, nkBlock, nkPin };

  TConfigPins(TConfiguration &catalogue, IUserPrompts &prompts, QWidget *parent = nullptr);

  // What a pin of that type and channel is usually wired as: the PLC
  // address and the description parameter. Types without a rule give false.
  static bool ChannelDefaults(int type, int channel, QString &plcAddress, QString &nameParam);

  QTreeWidget *Tree() const { return FTree; }
  QTreeWidgetItem *Root() const { return FRoot; }
  QTreeWidgetItem *Current() const { return FCurrent; }
  static TNodeKind KindOf(const QTreeWidgetItem *item);
  QGroupBox *RightBox() const { return FRightBox; }
  QWidget *DevicePanel() const { return FDevicePanel; }
  QWidget *TBlockPanel() const { return FTBlockPanel; }
  QWidget *PinPanel() const { return FPinPanel; }
  QLineEdit *FDevName() const { return FDevNameEdit; }
  QLineEdit *FDevInternal() const { return FDevInternalEdit; }
  QComboBox *FDevSeries() const { return FDevSeriesCombo; }
  QLineEdit *FTBlockName() const { return FTBlockNameEdit; }
  QComboBox *FTBlockPosition() const { return FTBlockPositionCombo; }
  QComboBox *FTBlockDirection() const { return FTBlockDirectionCombo; }
  QSpinBox *FPin() const { return FPinSpin; }
  QComboBox *FConnectionType() const { return FConnectionTypeCombo; }
  QSpinBox *FChannel() const { return FChannelSpin; }
  QLineEdit *FPLCAddress() const { return FPLCAddressEdit; }
  QComboBox *FConnectionData() const { return FConnectionDataCombo; }
  QLineEdit *FConnectionDataParam() const { return FConnectionDataParamEdit; }
  QComboBox *FConnectionName() const { return FConnectionNameCombo; }
  QLineEdit *FConnectionNameParam() const { return FConnectionNameParamEdit; }
  QComboBox *FConnectionNote() const { return FConnectionNoteCombo; }
  QLineEdit *FConnectionNoteParam() const { return FConnectionNoteParamEdit; }
  QLabel *InfoLbl() const { return FInfoLbl; }
  QCheckBox *AutoCommit() const { return FAutoCommit; }
  QPushButton *ApplyButton() const { return FApplyButton; }
  QPushButton *CancelButton() const { return FCancelButton; }
  QAction *CpAdd() const { return FCpAdd; }
  QAction *CpDelete() const { return FCpDelete; }
  QAction *CpMoveUp() const { return FCpMoveUp; }
  QAction *CpMoveDown() const { return FCpMoveDown; }
  QAction *CpCopy() const { return FCpCopy; }
  QAction *CpApply() const { return FCpApply; }
  QAction *CpClose() const { return FCpClose; }

signals:
  // The editor closed: the catalogue in memory may describe other pins now
  // (edits committed, or the file reloaded), so whoever holds copies of its
  // pins takes them again.
  void CatalogueReplaced();

protected:
  void closeEvent(QCloseEvent *event) override;
  void LanguageChange() override;

private:
  void BuildTree();
  QTreeWidgetItem *AddDeviceNode(TConfigDevice *device);
  QTreeWidgetItem *AddBlockNode(QTreeWidgetItem *deviceNode, TConfigTerminalBlock *block);
  QTreeWidgetItem *AddPinNode(QTreeWidgetItem *blockNode, TPinInfo *pin);
  static QString PinText(const TPinInfo &pin);
  void FillLists();
  void Select(QTreeWidgetItem *item);
  void Commit(bool forced);
  void RestoreNodeText(QTreeWidgetItem *item);
  void FieldChanged();
  void NameTyped(const QString &text);
  void PinUpdate();
  TPinInfo PinFromFields() const;
  void TypeChosen(int type);
  void ChannelChanged(int channel);
  void Add();
  void Delete();
  void Move(bool up);
  void CopyDevice();
  void ApplyChanges();
  void SetCaption();

  TConfiguration &FCatalogue;
  IUserPrompts &FPrompts;
  QTreeWidgetItem *FCurrent = nullptr;
  bool FFilling = false;
  bool FSelecting = false;

  QTreeWidget *FTree;
  QTreeWidgetItem *FRoot = nullptr;
  QGroupBox *FRightBox;
  QWidget *FDevicePanel;
  QWidget *FTBlockPanel;
  QWidget *FPinPanel;
  QLineEdit *FDevNameEdit;
  QLineEdit *FDevInternalEdit;
  QComboBox *FDevSeriesCombo;
  QLineEdit *FTBlockNameEdit;
  QComboBox *FTBlockPositionCombo;
  QComboBox *FTBlockDirectionCombo;
  QSpinBox *FPinSpin;
  QComboBox *FConnectionTypeCombo;
  QSpinBox *FChannelSpin;
  QLineEdit *FPLCAddressEdit;
  QComboBox *FConnectionDataCombo;
  QLineEdit *FConnectionDataParamEdit;
  QComboBox *FConnectionNameCombo;
  QLineEdit *FConnectionNameParamEdit;
  QComboBox *FConnectionNoteCombo;
  QLineEdit *FConnectionNoteParamEdit;
  QLabel *FInfoLbl;
  QCheckBox *FAutoCommit;
  QPushButton *FApplyButton;
  QPushButton *FCancelButton;
  QAction *FCpAdd;
  QAction *FCpDelete;
  QAction *FCpMoveUp;
  QAction *FCpMoveDown;
  QAction *FCpCopy;
  QAction *FCpApply;
  QAction *FCpClose;
};
