/*
 * Builds the list of layer groups and the flat layer order from a document catalog.
 * ReadOptionalContent registers the groups of "/OCGs", lets Reader walk "/Order", which may add
 * more groups, and sets the visibility last, when all groups are known. Everything is stored in
 * one PdfOptionalContent that Reader fills through a reference. A group's id is its index in
 * Groups plus one, so groups may be appended but not removed or reordered.
 */
#include "platform/pdf/optional_content.h"

#include <set>
#include <utility>

namespace platform {

namespace {

constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxItems = 100000;
// Arrays and items one walk of the order looks at: arrays may name the same
// array many times at every level, so the visits grow as a power of the
// depth while the list stays short.
constexpr long long kMaxSteps = 1'000'000;

class Reader {
public:
    explicit Reader(PdfOptionalContent& oc) : fOc(oc) {}

    // The id of a group dictionary, adding it when new.
    int GroupId(const PdfObject& dict)
    {
        // Only indirect objects can be recognised again. A direct dictionary has object number 0,
        // so each time it is met it becomes a new group.
        if (const PdfOptionalContentGroup* g = fOc.GroupOf(dict))
            return g->Id;
        PdfOptionalContentGroup g;
        g.Id = int(fOc.Groups.size()) + 1;
        g.ObjectNumber = dict.ObjectNumber();
        g.Generation = dict.Generation();
        g.Name = dict.Get("Name").Text();
        g.Dictionary = dict;
        if (g.ObjectNumber != 0)
            fOc.IdsByObject[{g.ObjectNumber, g.Generation}] = g.Id;
        // Appending may move the vector's storage, so pointers from Group or GroupOf do not
        // outlast this call; the id does.
        fOc.Groups.push_back(std::move(g));
        return fOc.Groups.back().Id;
    }

    // A dictionary already registered from "/OCGs" counts as a group even when its "/Type" is
    // missing.
    bool IsGroup(const PdfObject& obj) const
    {
        if (!obj.IsDictionary())
            return false;
        return obj.Get("Type").Name() == "OCG" || fOc.GroupOf(obj) != nullptr;
    }

    void Walk(const PdfObject& array, int depth)
    {
        if (depth > kMaxDepth || ++fSteps > kMaxSteps)
            return;
        int number = array.ObjectNumber();
        // The set holds only the arrays now being walked. Each is taken out again at the end, so
        // an array used twice side by side contributes its items twice, while one inside itself is
        // cut off.
        if (number != 0 && !fOnPath.insert({number, array.Generation()}).second)
            return; // an array that contains itself
        int n = array.Count();
        for (int i = 0; i < n && fOc.Order.size() < kMaxItems && fSteps <= kMaxSteps; ++i, ++fSteps) {
            PdfObject item = array.At(i);
            if (item.IsArray()) {
                Walk(item, depth + 1);
            } else if (item.IsString()) {
                fOc.Order.push_back({0, item.Text()});
            } else if (IsGroup(item)) {
                int id = GroupId(item);
                // GroupId has just returned this id, so Group cannot give null here.
                fOc.Order.push_back({id, fOc.Group(id)->Name});
            }
        }
        if (number != 0)
            fOnPath.erase({number, array.Generation()});
    }

    // Entries that are not registered groups are skipped, so a list cannot add groups.
    void SetState(const PdfObject& list, bool visible)
    {
        int n = list.Count();
        for (int i = 0; i < n; ++i)
            if (const PdfOptionalContentGroup* g = fOc.GroupOf(list.At(i)))
                fOc.Groups[std::size_t(g->Id - 1)].Visible = visible;
    }

private:
    PdfOptionalContent& fOc;
    std::set<std::pair<int, int>> fOnPath;
    long long fSteps = 0;
};

} // namespace

const PdfOptionalContentGroup* PdfOptionalContent::Group(int id) const
{
    if (id < 1 || id > int(Groups.size()))
        return nullptr;
    return &Groups[std::size_t(id - 1)];
}

const PdfOptionalContentGroup* PdfOptionalContent::GroupOf(const PdfObject& dictionary) const
{
    int number = dictionary.ObjectNumber();
    if (number == 0)
        return nullptr;
    auto it = IdsByObject.find({number, dictionary.Generation()});
    return it == IdsByObject.end() ? nullptr : Group(it->second);
}

PdfOptionalContent ReadOptionalContent(const PdfObject& catalog)
{
    PdfOptionalContent oc;
    PdfObject props = catalog.Get("OCProperties");
    if (!props.IsDictionary())
        return oc;
    oc.Present = true;
    Reader reader(oc);
    PdfObject ocgs = props.Get("OCGs");
    int n = ocgs.Count();
    for (int i = 0; i < n && oc.Groups.size() < kMaxItems; ++i) {
        PdfObject g = ocgs.At(i);
        if (g.IsDictionary())
            reader.GroupId(g);
    }
    PdfObject config = props.Get("D");
    if (!config.IsDictionary())
        return oc;
    oc.Configuration = config;
    PdfObject order = config.Get("Order");
    // The walk must come before the states are set, or groups found only in "/Order" would miss
    // "/BaseState", "/ON" and "/OFF".
    if (order.IsArray())
        reader.Walk(order, 0);
    bool baseOn = config.Get("BaseState").Name() != "OFF";
    for (PdfOptionalContentGroup& g : oc.Groups)
        g.Visible = baseOn;
    // The order decides conflicts: a group in both lists is switched on here and off by the next
    // call, so it ends up hidden.
    reader.SetState(config.Get("ON"), true);
    reader.SetState(config.Get("OFF"), false);
    return oc;
}

} // namespace platform
