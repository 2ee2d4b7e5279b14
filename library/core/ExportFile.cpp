/*
 * Exports a graph through a named export plugin into a file. It writes a temporary file beside the
 * target, syncs it and renames it over the target, so a failure leaves any old file as it was. On
 * failure it answers false and puts the message in errorMsg when one is given.
 */
#include <ombrix/ExportModule.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ombrix/Graph.h>

namespace obx {

// The graph, the path, the plugin's registration and then the module are checked in that order,
// and each failure returns before any file is made.
bool exportGraphToFile(const std::string &alg, Graph *graph, const std::string &path, DataSet *dataSet,
                       PluginProgress *progress, std::string *errorMsg) {
  auto fail = [&](const std::string &msg) {
    if (errorMsg)
      *errorMsg = msg;
    return false;
  };
  auto systemError = [&](const std::string &what) { return what + " \"" + path + "\": " + std::strerror(errno); };
  if (graph == nullptr)
    return fail("no graph to export");
  if (path.empty())
    return fail("no file name given");
  if (ExportModuleFactory::factory == nullptr || !ExportModuleFactory::factory->pluginExists(alg))
    return fail("No algorithm available with this name");
  // A progress reporter is made and owned here only when the caller passed none.
  std::unique_ptr<PluginProgress> ownProgress(progress == nullptr ? new PluginProgress() : nullptr);
  if (progress == nullptr)
    progress = ownProgress.get();
  ClusterContext context;
  context.graph = graph;
  context.pluginProgress = progress;
  context.dataSet = dataSet;
  std::unique_ptr<ExportModule> module(ExportModuleFactory::factory->getPluginObject(alg, context));
  if (!module)
    return fail("No algorithm available with this name");

  // Written beside the target, then renamed over it: a failed write leaves the old file whole.
  std::string tmp = path + ".XXXXXX";
  // mkstemp replaces the six X with a unique name and opens that file, so tmp then holds the real
  // name.
  const int fd = mkstemp(&tmp[0]);
  if (fd < 0)
    return fail(systemError("cannot create a temporary file beside"));
  struct stat old;
  mode_t mode;
  // An existing target passes on its permission bits; otherwise the umask, which can only be read
  // by setting it, is applied to 0666, so mask 022 gives 0644.
  if (stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  bool written;
  {
    // The stream opens the same temporary path a second time; fd stays open for fsync.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    written = out.is_open() && module->exportGraph(out, graph);
    out.flush();
    written = written && out.good();
  }
  // errno is saved before fsync and close can change it.
  const int savedErrno = errno;
  const bool synced = fsync(fd) == 0;
  close(fd);
  if (!written || !synced) {
    unlink(tmp.c_str());
    // The plugin's own error, when it reported one, is preferred over the system message.
    if (!progress->getError().empty())
      return fail(progress->getError() + " (\"" + path + "\" left as it was)");
    errno = savedErrno != 0 ? savedErrno : EIO;
    return fail(systemError("cannot write"));
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    // The message is built before unlink, which could change errno.
    const std::string msg = systemError("cannot replace");
    unlink(tmp.c_str());
    return fail(msg);
  }
  return true;
}

} // namespace obx
