#ifndef DRAVON_EMBEDDERBFS_H
#define DRAVON_EMBEDDERBFS_H
// Adjacency records and breadth-first (hop) distances of the high-dimensional embedding.

/// One node's adjacency: entries[0] is the node's own index, then the index of each neighbour
/// entry (one per edge end, so parallel edges repeat a neighbour and a loop gives the node twice);
/// weights[k] is the length of entries[k] (1 for every neighbour; weights[0] is never read).
struct vtx_data {
  int entryCount;
  int *entries;
  float *weights;
};

/// A first-in first-out queue of node indices over a fixed array: an index is stored only while
/// count < capacity.
struct Queue {
  int *items;
  int capacity;
  int count;
  int head;
  explicit Queue(int capacity);
  ~Queue();
  Queue(const Queue &) = delete;
  Queue &operator=(const Queue &) = delete;
  void clear() {
    count = 0;
    head = 0;
  }
  void push(int index) {
    if (count < capacity)
      items[count++] = index;
  }
};

/// Distances in hops from source to every node index into distances (n ints): each step adds its
/// entry's weight truncated to an integer. Nodes the search does not reach get the largest
/// distance reached plus 10. O(n + m).
void bfs(int source, vtx_data *graph, int n, int *distances, Queue &queue);

#endif
