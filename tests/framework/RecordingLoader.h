/*
 * Records each PluginLoader callback as one text in calls, in the order received, so a test can
 * compare a whole sequence with one equality. Each text begins with the callback's name and then
 * its arguments. calls is never cleared, so one instance collects everything it is given.
 */
#ifndef OBX_TESTS_FRAMEWORK_RECORDINGLOADER_H
#define OBX_TESTS_FRAMEWORK_RECORDINGLOADER_H
#include <string>
#include <vector>

#include <ombrix/PluginLoader.h>

/// Writes down every call it gets, one text per call.
struct RecordingLoader : obx::PluginLoader {
  std::vector<std::string> calls;
  void scanStarted(const std::string &path, const std::string &type) override {
    calls.push_back("scanStarted " + path + " " + type);
  }
  void loading(const std::string &file) override { calls.push_back("loading " + file); }
  void pluginRegistered(const std::string &name, const std::string &author, const std::string &date,
                        const std::string &info, const std::string &release, const std::string &version,
                        const std::list<std::pair<std::string, std::string>> &deps) override {
    // The descriptions are joined by '|', with a trailing '|' even when there are no dependencies;
    // each dependency then follows as "(kind,name)" in list order, duplicates included.
    std::string text = "pluginRegistered " + name + "|" + author + "|" + date + "|" + info + "|" + release + "|" +
                       version + "|";
    for (const auto &d : deps)
      text += "(" + d.first + "," + d.second + ")";
    calls.push_back(text);
  }
  // The second argument is dropped, so only the file name is recorded.
  void aborted(const std::string &file, const std::string &) override { calls.push_back("aborted " + file); }
  void loaded(const std::string &file) override { calls.push_back("loaded " + file); }
  void scanFinished(bool state, const std::string &msg) override {
    calls.push_back(std::string("scanFinished ") + (state ? "true " : "false ") + msg);
  }
};
#endif
