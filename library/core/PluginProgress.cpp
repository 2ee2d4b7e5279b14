#include <ombrix/PluginProgress.h>

namespace obx {

ProgressState PluginProgress::progress(int, int) { return _state; }

} // namespace obx
