#pragma once
// Registers the legacy view kinds the older effects' layout strings name, in
// their fixed order, with the library's view registry.
void RegisterLegacyViewKinds();
