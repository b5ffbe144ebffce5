/*
 * Each node is owned by the previous node's unique_ptr, and a raw tail pointer lets add() append
 * without a walk; get() and remove() walk from the head.
 */
#include "TTypeList.h"

TTypeList::~TTypeList() { clear(); }

void TTypeList::add(const TTemplateRecord &record)
{
    auto node = std::make_unique<Node>();
    node->record = record;
    Node *raw = node.get();
    if (tail_)
        tail_->next = std::move(node);
    else
        head_ = std::move(node);
    tail_ = raw;
    ++count_;
}

bool TTypeList::get(int index, TTemplateRecord &out) const
{
    if (index < 0 || index >= count_)
        return false;
    const Node *n = head_.get();
    for (int i = 0; i < index; ++i)
        n = n->next.get();
    out = n->record;
    return true;
}

bool TTypeList::remove(int index)
{
    if (index < 0 || index >= count_)
        return false;
    // link points at the owning pointer of the node to remove, so one splice serves both the head
    // and later nodes; previous is the node before it, or null at index 0.
    std::unique_ptr<Node> *link = &head_;
    Node *previous = nullptr;
    for (int i = 0; i < index; ++i) {
        previous = link->get();
        link = &(*link)->next;
    }
    std::unique_ptr<Node> gone = std::move(*link);
    *link = std::move(gone->next);
    // When the last node goes, the node before it becomes the tail; with a single node previous is
    // null, and the list is left empty.
    if (tail_ == gone.get())
        tail_ = previous;
    --count_;
    return true;
}

void TTypeList::clear()
{
    // Unlinked one by one, so a long list does not recurse through its destructors.
    while (head_)
        head_ = std::move(head_->next);
    tail_ = nullptr;
    count_ = 0;
}
