/*
 * Runs a child program with posix_spawn and captures its output. The child's stdin, stdout and
 * stderr are connected to three pipes, and it gets the inherited environment merged with the extra
 * entries. The parent writes the input and closes stdin, then drains both output pipes with poll
 * until each reaches end of file. Finally it reaps the child for its exit code or signal.
 */
#include "support/RunProcess.h"

#include <QFile>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace modora::test {

ProcessResult RunProcess(const QString& program, const QStringList& args, const QByteArray& input,
                         const QStringList& extraEnvironment) {
  // The child uses in[0], out[1] and err[1]; the parent keeps in[1], out[0] and err[0]. If a pipe
  // fails, the default result comes back with exitCode -1.
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // After the dup2 steps the child keeps only descriptors 0 to 2, so it holds no stray end of its
  // own pipes.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<std::string> argStrings{QFile::encodeName(program).toStdString()};
  for (const QString& a : args) argStrings.push_back(a.toStdString());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  // An extra entry replaces an inherited one of the same name.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // name keeps the '=', so an extra "PATH=/bin" replaces the inherited "PATH=/usr/bin" but
    // leaves "PATHX=..." in place.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const QString& x : extraEnvironment) replaced = replaced || x.toStdString().rfind(name, 0) == 0;
    if (!replaced) envStrings.push_back(entry);
  }
  for (const QString& e : extraEnvironment) envStrings.push_back(e.toStdString());
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // argv[0] is taken as a path, with no PATH search (posix_spawn, not posix_spawnp).
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends at once. Then the child's exit closes the last write ends
  // of out and err, and read returns 0.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return result;
  }
  // This ignores SIGPIPE for the whole test process, so a write to a child that has already exited
  // fails with an error instead of ending the test.
  signal(SIGPIPE, SIG_IGN);
  if (!input.isEmpty()) {
    const ssize_t written = write(in[1], input.constData(), static_cast<size_t>(input.size()));
    (void)written;
  }
  // Closing in[1] gives the child end of file on stdin.
  close(in[1]);
  QByteArray o, e;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (pollfd& f : fds) {
      // A finished stream is marked with fd -1, which poll skips. POLLHUP counts too, since a
      // closed writer may report only that.
      if (f.fd < 0 || (f.revents & (POLLIN | POLLHUP)) == 0) continue;
      char buf[8192];
      const ssize_t n = read(f.fd, buf, sizeof buf);
      // End of file or a read error closes that stream, and the loop ends once both streams are
      // closed.
      if (n <= 0) {
        close(f.fd);
        f.fd = -1;
        --open;
      } else {
        (f.fd == out[0] ? o : e).append(buf, static_cast<qsizetype>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = QString::fromUtf8(o);
  result.err = QString::fromUtf8(e);
  return result;
}

}  // namespace modora::test
