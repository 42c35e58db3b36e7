// A C++ program that does nothing, linked as orvikgw is: the floor of the
// gateway's start-up with an empty queue, so that the difference is the
// gateway's own start-up work and not the cost of starting a process.
int main() { return 0; }
