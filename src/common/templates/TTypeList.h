#pragma once
// The template library's records in memory: a singly linked list of nodes,
// each holding one record, with a count and a head. Indices are checked:
// an index outside 0 .. count-1 changes nothing and reports false.
#include "TemplateRecord.h"

#include <memory>

class TTypeList {
public:
    TTypeList() = default;
    ~TTypeList();
    TTypeList(const TTypeList &) = delete;
    TTypeList &operator=(const TTypeList &) = delete;

    int count() const { return count_; }
    // Copies the record into a new node at the tail.
    void add(const TTemplateRecord &record);
    bool get(int index, TTemplateRecord &out) const;
    bool remove(int index);
    void clear();

private:
    struct Node {
        TTemplateRecord record;
        std::unique_ptr<Node> next;
    };
    std::unique_ptr<Node> head_;
    Node *tail_ = nullptr;
    int count_ = 0;
};
