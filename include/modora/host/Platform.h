// What the component needs of the operating system and the user-interface
// toolkit, supplied by the host: the platform message box (used where the
// older build has no public services object), the workstation name, event
// processing, the busy cursor, help files and keystrokes.
#pragma once

#include <QString>

namespace modora::host {

class Form;

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  // A modal message box; returns the pressed button (msgbox::kAnswer*).
  virtual int MsgBox(const QString& prompt, int buttons, const QString& title) = 0;
  // GetComputerNameA into a buffer of `bufferSize` characters: false when the
  // name cannot be read (then `name` is untouched).
  virtual bool GetComputerName(QString& name, int bufferSize) = 0;
  // Lets the windows process pending events (repaint a progress bar).
  virtual void DoEvents() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Opens a help file (older build: the application's kladmin.Hlp).
  virtual void OpenHelpFile(const QString& path) = 0;
  // Sends keystrokes to a window ("{F1}").
  virtual void SendKeys(Form& window, const QString& keys) = 0;
  // Folder of the component's own file (for the conversion log), and the
  // user's state folder used when that one is not writable.
  virtual QString ComponentFolder() = 0;
  virtual QString StateFolder() = 0;
};

}  // namespace modora::host
