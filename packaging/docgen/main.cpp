// modora_docgen: writes the man pages and the bash completion of modora from
// the commands' own help, at build time.
//   modora_docgen man DIR VERSION         modora.1 and modora-COMMAND.1 into DIR
//   modora_docgen bash-completion FILE    the completion script
#include "packaging/docgen/BashCompletion.h"
#include "packaging/docgen/CommandHelp.h"
#include "packaging/docgen/ManPages.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

bool Write(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
    QTextStream(stderr) << "modora_docgen: cannot write " << path << ": " << f.errorString()
                        << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const QString target = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  if (what == QLatin1String("man") && argc == 4) {
    const QString version = QString::fromLocal8Bit(argv[3]);
    if (!QDir().mkpath(target)) {
      QTextStream(stderr) << "modora_docgen: cannot create " << target << '\n';
      return 1;
    }
    for (const auto& page : modora::docgen::MakeManPages(modora::docgen::ReadCommands(), version))
      if (!Write(QDir(target).filePath(page.fileName), page.text)) return 1;
    return 0;
  }
  if (what == QLatin1String("bash-completion") && argc == 3)
    return Write(target, modora::docgen::MakeBashCompletion(modora::docgen::ReadCommands())) ? 0
                                                                                             : 1;
  QTextStream(stderr) << "usage: modora_docgen man DIR VERSION | bash-completion FILE\n";
  return 2;
}
