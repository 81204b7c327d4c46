#pragma once
// The registry of view kinds that can be made by name: kind name to a
// factory that makes a new view of that kind (the caller owns the view).
// View source files register their kind while the bundle loads, before the
// host first calls in; nothing writes the registry afterwards. Register by
// indexing with the name and assigning the factory: a name already present
// has its factory replaced.
#include <boost/function.hpp>

#include <map>
#include <string>

class QGfxView;

using QGfxViewFactory = boost::function<QGfxView*()>;

class QGfxViewFactoryMap : public std::map<std::string, QGfxViewFactory>
{
public:
    // The one registry, made empty on the first call and never destroyed,
    // so load-time registrations in any order find it. Concurrent first
    // calls make one registry; a failed allocation is retried next call.
    static QGfxViewFactoryMap* Instance();

    // A new view of the named kind, or null for a kind not registered.
    QGfxView* Create(const std::string& i_name) const;
};
