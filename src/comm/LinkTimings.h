#pragma once
// Every interval, wait and time-out of the link in one place. The tool runs
// with the real values; tests hand the engine a scaled copy so protocol
// sequences play out quickly without changing their order.

#include <initializer_list>

struct TLinkTimings {
  // Timer intervals: at start, after a change to 9600 baud, after a change to any other rate.
  int SendInitial = 50, Send9600 = 200, SendOther = 10;
  int WatchdogInitial = 1000, Watchdog9600 = 3000, WatchdogOther = 1300;
  int ResponseInitial = 800, Response9600 = 3500, ResponseOther = 800;
  int MultiRepeatInitial = 1020, MultiRepeat9600 = 2500, MultiRepeatOther = 900;
  // Once the response timer has stopped for any reason it runs with this interval.
  // It is also the longest wait for any answer, and a read's or parameter
  // write's last attempt always gets all of it.
  int ResponseAfterStop = 3500;
  // A read or parameter write whose answer is lost or damaged goes out again
  // this often; the wait for its answer follows the line's recent round trips,
  // but is never shorter than twice its wire time and this margin. The margin
  // covers the machine's own delays, which a scaled copy does not shrink.
  int AnswerRepeats = 2;
  int AnswerWaitMargin = 50;
  int DetectTimeout = 10000;
  int TerminalTimeout = 2500;
  // Shutdown waits this long after logging out of the menu.
  int ShutdownLogoutWait = 200;
  // Opening attempts that fail with an input/output error are repeated this often, this far apart.
  int OpenRetries = 5;
  int OpenRetryDelay = 200;
  // Pauses of the controller commands (after asking for the firmware date,
  // after logging in or out of the menu to see whether it answers).
  int CommandSleep = 500;
  // How long the text-menu commands wait for a word on the controller's screen:
  // the usual wait, and the one for the EEPROM write itself.
  int WordWait = 1000;
  int WordWaitLong = 5000;
  // Text transfers of the parameter set: the whole load may take this long;
  // the save waits this long for each line's acknowledgement; the pauses
  // before the load and the save start and before the save's EEPROM write.
  int TextLoadTimeout = 29900;
  int TextSaveLineTimeout = 2000;
  int TextLoadSettle = 800;
  int TextSaveSettle = 600;
  int TextSaveEndWait = 1000;
  // Binary transfers: the wait for the acknowledgement of the transfer-mode
  // words, and the pause before a receive starts.
  int ModeAckWait = 2000;
  int BinaryReceiveSettle = 1000;
  // Firmware upload through the bootstrap loader: the pause after entering
  // firmware mode, the zero bytes sent to wake the loader and the wait for
  // each one's answer, and the waits for the loader program's, each block's
  // and the end's acknowledgement.
  int FirmwareSettle = 1000;
  int BslInitTries = 11;
  int BslInitWait = 1000;
  int BslDriverWait = 6000;
  int BslBlockWait = 10000;
  int BslFinishWait = 3000;
  // Dial-up modem: the wait for the "OK" of the probe on a silent line
  // (nine ticks of the old PC timer), for the answer to a plain command,
  // for the outcome of a call, the silence kept before and after "+++" so
  // that the modem takes it as the escape, and how long DTR stays down to
  // hang up. A modem's guard time is 1 s (S12 = 50); the silence is a tenth
  // longer, measured from the moment the last byte has left the port, so
  // that neither a timer's slack nor bytes still on the wire shorten it.
  int ModemProbeWait = 495;
  int ModemCommandWait = 3000;
  int ModemDialWait = 60000;
  int ModemGuard = 1100;
  int ModemDtrDrop = 500;

  TLinkTimings Scaled(double factor) const
  {
    TLinkTimings t = *this;
    auto s = [factor](int &v) { v = v <= 0 ? v : (int(v * factor) < 1 ? 1 : int(v * factor)); };
    for (int *v : {&t.SendInitial, &t.Send9600, &t.SendOther, &t.WatchdogInitial, &t.Watchdog9600,
                   &t.WatchdogOther, &t.ResponseInitial, &t.Response9600, &t.ResponseOther,
                   &t.MultiRepeatInitial, &t.MultiRepeat9600, &t.MultiRepeatOther,
                   &t.ResponseAfterStop, &t.DetectTimeout, &t.TerminalTimeout,
                   &t.ShutdownLogoutWait, &t.OpenRetryDelay, &t.CommandSleep, &t.WordWait,
                   &t.WordWaitLong, &t.TextLoadTimeout, &t.TextSaveLineTimeout, &t.TextLoadSettle,
                   &t.TextSaveSettle, &t.TextSaveEndWait, &t.ModeAckWait, &t.BinaryReceiveSettle,
                   &t.FirmwareSettle, &t.BslInitWait, &t.BslDriverWait, &t.BslBlockWait, &t.BslFinishWait,
                   &t.ModemProbeWait, &t.ModemCommandWait, &t.ModemDialWait, &t.ModemGuard, &t.ModemDtrDrop})
      s(*v);
    return t;
  }
};
