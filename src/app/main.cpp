#include "engine/engine.hpp"
int main() { gf::World::Get().RunFrame(1.0 / 60); return 0; }
