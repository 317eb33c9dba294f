// Memory of one element tree: blocks taken as the tree grows and all released together.
#pragma once

#include <cstddef>

// A failed request leaves the arena as it was, so the request after it may still be served;
// each answer holds its own bytes until the arena is released.
class TreeArena {
  public:
    TreeArena();
    ~TreeArena();
    TreeArena(const TreeArena&) = delete;
    TreeArena& operator=(const TreeArena&) = delete;

    // Aligned for any record of the tree; null when a block cannot be had.
    void* Allocate(size_t bytes);
    void Release();

    // Test seam, for every arena of the process: off, each request takes a block of its own,
    // so that a refused block is one record of the tree.
    static void ShareBlocks(bool share);

  private:
    struct Block;
    Block* blocks; // newest first
    char* cursor;  // unused part of the newest shared block
    size_t left;
    size_t nextSize; // of the next shared block
};
