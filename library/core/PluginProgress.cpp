/*
 * Builds a failed plug-in run's message: the progress's own error text first, then a cancellation
 * note, then a generic one.
 */
#include <ombrix/PluginProgress.h>

namespace obx {

ProgressState PluginProgress::progress(int, int) { return _state; }

std::string failedRunMessage(const std::string &plugin, const PluginProgress *progress) {
  if (progress != nullptr && !progress->getError().empty())
    return progress->getError();
  if (progress != nullptr && progress->state() == OBX_CANCEL)
    return plugin + ": the run was cancelled";
  return plugin + ": the run failed, with no reason given";
}

} // namespace obx
