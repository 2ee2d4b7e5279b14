#ifndef OBX_PLUGINPROGRESS_H
#define OBX_PLUGINPROGRESS_H
#include <string>

namespace obx {

enum ProgressState { OBX_CONTINUE = 0, OBX_CANCEL = 1, OBX_STOP = 2 };

/// Progress reporter of a plug-in run. progress answers whether to go on (OBX_CONTINUE) or end
/// the loop; state tells a cancel (the run fails) from a stop (the run keeps what it has).
/// The default reporter always answers go on unless cancel or stop was called.
class PluginProgress {
public:
  PluginProgress() : _state(OBX_CONTINUE), _preview(false) {}
  virtual ~PluginProgress() {}
  virtual ProgressState progress(int step, int max_step);
  virtual void cancel() { _state = OBX_CANCEL; }
  virtual void stop() { _state = OBX_STOP; }
  virtual bool isPreviewMode() const { return _preview; }
  virtual void setPreviewMode(bool b) { _preview = b; }
  virtual ProgressState state() const { return _state; }
  /// A short text telling what the run is doing.
  virtual void setStatusText(const std::string &text) { _status = text; }
  const std::string &getStatusText() const { return _status; }
  /// The reason a run failed, for the caller to report.
  virtual void setError(const std::string &error) { _error = error; }
  const std::string &getError() const { return _error; }

protected:
  ProgressState _state;
  bool _preview;
  std::string _status;
  std::string _error;
};

/// What a caller is told of a run that failed with no message of its own: the reporter's error
/// when it holds one, else that the named plug-in's run was cancelled or failed. The reporter may
/// be null.
std::string failedRunMessage(const std::string &plugin, const PluginProgress *progress);

} // namespace obx
#endif
