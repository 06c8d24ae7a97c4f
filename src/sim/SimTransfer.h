#pragma once
// What the controller does for whole-set transfers outside its menu screens:
//
// - "222" typed while logged out: the parameter set goes out as 2193 text
//   lines (line 0 with "333" in front, CR LF after each line) and a NUL.
// - "333" typed while logged out: the parameter set comes in line by line;
//   each line ends with CR and is answered with "*". An empty line ends the
//   upload: the controller takes the lines received and answers
//   "DOWNLOAD OK". Lines that are no integer leave their parameter as it was.
//   A line silence of TextIdleMs abandons the upload without storing.
// - Transfer mode, written as a pair to 400: 22, 2 selects the PLC image,
//   11, 2 the parameter image, 0, 1 ends the mode. In a mode, "666" makes the
//   controller take the selected image by XMODEM (it asks with "C"); a "C"
//   from the PC makes it hand the selected image out. Without a mode "666"
//   does nothing.
//
// The parameter image is the binary transfer layout of the parameter lines:
// receiving one stores its lines; sending one builds it from the current
// lines, keeping the bytes no line maps to from the last image received.

#include "SimMenuHost.h"
#include "SimXmodem.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

class TSimTransfer : public QObject {
  Q_OBJECT
public:
  enum TMode : quint8 { tmNone, tmPlc, tmParam };
  static constexpr int LineCount = 2193;
  static constexpr int ParamImageSize = 4352;
  static constexpr int PlcImageSize = 16384;

  explicit TSimTransfer(ISimMenuHost *host, QObject *parent = nullptr);

  // Whether every byte on the line belongs to a running transfer (not to frames or menu).
  bool capturing() const { return m_uploading || m_xmodem.running(); }
  void rawInput(const QByteArray &bytes);

  // A transfer code the logged-out menu recognised.
  void code(const QByteArray &code);
  // A write of two values to 400; false when the pair is no mode command.
  bool modeWords(quint16 first, quint16 second);
  TMode mode() const { return m_mode; }
  // Menu keys while a mode is selected: a "C" starts handing the image out.
  bool keys(const QByteArray &bytes);
  // Back to the state after power-up (the controller restarts).
  void reset();

  // The parameter lines as the text transfer shows them (line 0 without "333").
  QString line(int index) const;
  void setLine(int index, int value);

  QByteArray plcImage() const { return m_plc; }
  void setPlcImage(const QByteArray &image) { m_plc = image; }
  QByteArray paramImage() const;
  void setParamImage(const QByteArray &image);

  TSimXmodem &xmodem() { return m_xmodem; }
  void setTextIdleMs(int ms) { m_textIdleMs = ms; }

  quint64 uploads() const { return m_uploads; }
  quint64 imagesReceived() const { return m_imagesReceived; }

signals:
  void output(const QByteArray &bytes);

private:
  int address(int line) const;
  int value(int line) const;
  void dumpText();
  void uploadByte(char c);
  void endUpload(bool store);
  void xmodemFinished(bool ok, const QByteArray &image);

  ISimMenuHost *m_host;
  QHash<int, int> m_lineAddress; // lines that hold a parameter word
  QHash<int, int> m_other;       // lines the controller keeps for itself
  TMode m_mode = tmNone;
  bool m_receiving = false;
  TSimXmodem m_xmodem;
  QByteArray m_plc;
  QByteArray m_paramImage;
  bool m_uploading = false;
  QByteArray m_lineText;
  QList<QByteArray> m_uploaded;
  QTimer m_idle;
  int m_textIdleMs = 5000;
  quint64 m_uploads = 0;
  quint64 m_imagesReceived = 0;
};
