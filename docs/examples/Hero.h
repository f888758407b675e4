/*
 * The same Serialize method serves for reading and for writing, as the serializer passed in
 * decides. Hero puts its version first, and that number settles whether the items follow the name.
 */
#pragma once

#include <string>
#include <vector>

#include "serialization/CSerialize.h"
#include "serialization/SerializeText.h"

// A record that can be stored in both formats: one Serialize for each serializer.

struct Item {
    int id = 0;
    short count = 0;

    void Serialize(CSerialize& ar) {
        // The order of these calls is the binary layout: swap them and stored records no longer
        // read back.
        ar.ReadWriteValue(id);
        ar.ReadWriteValue(count);
    }

    void Serialize(SerializeText& ar) {
        ar.ReadWriteValue("id", id);
        ar.ReadWriteValue("count", count);
    }

    bool operator==(const Item&) const = default;
};

struct Hero {
    int version = 2;
    std::string name;
    std::vector<Item> items;

    void Serialize(CSerialize& ar) {
        ar.ReadWriteValue(version);  // a record that has versions stores its own
        // Must stand between the version and the check below: when reading, a stored 1 replaces
        // the default 2, and the items are skipped.
        ar.SetVersion(version);
        ar.ReadWriteValue(name);
        if (ar.GetVersion() >= 2) ar.SerializeStructArray(items);
    }

    void Serialize(SerializeText& ar) {
        ar.ReadWriteValue("version", version);
        ar.SetVersion(version);
        ar.ReadWriteValue("name", name);
        if (ar.GetVersion() >= 2)
            ar.SerializeArray("items", items, [](SerializeText& to, Item& item) { item.Serialize(to); });
    }

    bool operator==(const Hero&) const = default;
};
