// The initial key map as data: key name and command name, in table order.
#pragma once

struct KeyMapEntry {
    const char* key;
    const char* command;
};

extern const KeyMapEntry initial_key_map[];
extern const int initial_key_map_size; // 180
