// Which build of the component an entry object is: the keyed build (keyed
// texts, the full rule table, edition checks, GetAllStartedSys) or the older
// build (fixed Chinese texts, the smaller rule set, connection texts derived
// from the login, and the inventory-to-supply-chain conversion tool).
#pragma once

namespace modora::entry {

enum class Build { Keyed, Older };

}  // namespace modora::entry
