#pragma once

namespace Tovik {

// Joins the persistence components to the content registry. Safe to call more than once.
void registerPersistenceTypes();

}  // namespace Tovik
