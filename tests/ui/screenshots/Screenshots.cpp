#include "Screenshots.h"

#include <vector>

namespace screenshots {

namespace {

std::vector<Entry>& registry()
{
    static std::vector<Entry> list;
    return list;
}

} // namespace

bool add(const QString& name, Factory factory)
{
    registry().push_back({ name, std::move(factory) });
    return true;
}

const std::vector<Entry>& entries()
{
    return registry();
}

} // namespace screenshots
