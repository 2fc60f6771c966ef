// Creation of host services by programmatic name.
//
// The component never links a host service: it asks this factory for one by
// the name the suite registers it under ("LedraPub.IPub", ...). A name the host
// did not register, registered for another interface, or whose maker throws,
// gives an empty reference — so every "cannot be created" path is real.
// The host owns the factory and fills it before creating the entry object.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace modora::host {

class ServiceFactory {
 public:
  template <class T>
  void add(const QString& progId, std::function<std::shared_ptr<T>()> make) {
    // insert_or_assign: a Maker has no default state for operator[] to create.
    makers_.insert_or_assign(progId.toLower(),
                             Maker{std::type_index(typeid(T)), [m = std::move(make)]() -> std::shared_ptr<void> {
                                     return m();
                                   }});
  }
  void remove(const QString& progId) { makers_.erase(progId.toLower()); }
  bool has(const QString& progId) const { return makers_.count(progId.toLower()) != 0; }

  // A new object, or null (never throws).
  template <class T>
  std::shared_ptr<T> create(const QString& progId) const {
    const auto it = makers_.find(progId.toLower());
    if (it == makers_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    try {
      return std::static_pointer_cast<T>(it->second.make());
    } catch (...) {
      return nullptr;
    }
  }

 private:
  struct Maker {
    std::type_index type;
    std::function<std::shared_ptr<void>()> make;
  };
  std::map<QString, Maker> makers_;
};

// The names the component asks for.
namespace progid {
inline const QString kPub = QStringLiteral("LedraPub.IPub");
inline const QString kSrvCommon = QStringLiteral("LedraSrvTrans.IClsCommon");
inline const QString kArPub = QStringLiteral("VUDODO.clsPub_AP");
inline const QString kFormLayout = QStringLiteral("MultiLangPkg.CService_FormXAMLLayout");
inline const QString kDbKit = QStringLiteral("VeVuZar");
inline const QString kAdoConnection = QStringLiteral("ADODB.Connection");
inline const QString kFileSystem = QStringLiteral("Scripting.FileSystemObject");
inline const QString kDatePicker = QStringLiteral("KLDatePicker.clsDatePicker");
}  // namespace progid

}  // namespace modora::host
