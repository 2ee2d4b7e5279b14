#ifndef OBX_PROPERTYINTERFACE_H
#define OBX_PROPERTYINTERFACE_H
#include <string>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>
#include <ombrix/Observable.h>

namespace obx {

class Graph;

/// The untyped face of every property: what code that does not know a property's kind (the
/// graph's property table, the file format, the properties panel) can ask of it.
class PropertyInterface : public Observable {
public:
  ~PropertyInterface() override;
  /// The graph the property belongs to.
  virtual Graph *getGraph() const = 0;
  /// "double", "int", "bool", "size", "color", "string", "layout" or "graph".
  virtual std::string getTypename() const = 0;

  virtual std::string getNodeStringValue(const node n) const = 0;
  virtual std::string getEdgeStringValue(const edge e) const = 0;
  /// Each setter answers false, changing nothing, when the text is not a value of the kind.
  virtual bool setNodeStringValue(const node n, const std::string &value) = 0;
  virtual bool setEdgeStringValue(const edge e, const std::string &value) = 0;
  virtual bool setAllNodeStringValue(const std::string &value) = 0;
  virtual bool setAllEdgeStringValue(const std::string &value) = 0;
  virtual std::string getNodeDefaultStringValue() const = 0;
  virtual std::string getEdgeDefaultStringValue() const = 0;
  /// Whether the element holds the default (no value of its own).
  virtual bool isNodeDefault(const node n) const = 0;
  virtual bool isEdgeDefault(const edge e) const = 0;

  /// A new property of the same kind, registered on g under the name (g owns it).
  virtual PropertyInterface *clonePrototype(Graph *g, const std::string &name) = 0;
  /// Gives dst the value that src has in prop, which must be of the same kind.
  virtual void copy(const node dst, const node src, PropertyInterface *prop) = 0;
  virtual void copy(const edge dst, const edge src, PropertyInterface *prop) = 0;
  /// Gives the element the default back.
  virtual void erase(const node n) = 0;
  virtual void erase(const edge e) = 0;
};

} // namespace obx
#endif
