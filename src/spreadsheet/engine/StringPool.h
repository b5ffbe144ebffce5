#pragma once
// Interned texts of a workbook: cells hold a 32-bit id, equal texts share one copy.
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvane::engine {

class StringPool {
public:
    std::uint32_t intern(const QString &s)
    {
        auto it = ids_.constFind(s);
        if (it != ids_.constEnd())
            return *it;
        const auto id = std::uint32_t(texts_.size());
        texts_.push_back(s);
        ids_.insert(s, id);
        return id;
    }
    const QString &text(std::uint32_t id) const
    {
        static const QString none;
        return id < texts_.size() ? texts_[id] : none;
    }
    void clear() { texts_.clear(); ids_.clear(); }
    std::size_t size() const { return texts_.size(); }

private:
    std::vector<QString> texts_;
    QHash<QString, std::uint32_t> ids_;
};

} // namespace orvane::engine
