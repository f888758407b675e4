// The atlas manager's records: the configuration, the ids and the lookups.
#include "hud/atlas/CAtlasMng.h"

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "serialization/CSerialize.h"
#include "serialization/SerializeText.h"

using namespace Platform;

// Keeps the HUD's sprite and atlas records by name, numbers them, and answers lookups by name or
// id. instance() creates the manager and requests the configuration through CAtlasLoader; the
// bytes go to InitCfg for the first load or to ReloadCfg for a later one, and a configuration that
// is taken ends in MakeSpriteAtlasID. The maps own the records while m_SpritePtr and m_AtlasPtr
// hold bare pointers to them, so after a change to a map the ids must be assigned again before
// they are used.
RunLocal<std::unique_ptr<CAtlasMng>> CAtlasMng::s_pAltasMng;

namespace {

/// The version that the writer gives the configuration record.
constexpr std::uint8_t kWrittenVersion = 4;

// Halves round up: 10.4 gives 10 and 10.5 gives 11. The negated test also sends NaN to 0.
int RoundedSize(float size) {
    // A record may hold any float; only sizes from 0 up to the range of int convert.
    if (!(size > 0)) return 0;
    // The rounding that configurations have always been written with.
    return static_cast<int>(std::min(size, 2147483520.0f) + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

/// Slot id - 1 for the records that keep their stored id, the first free slots in ascending order for the others.
/// Answers whether any record got a new id.
template <class Record, class Map, class IdOf>
bool AssignIds(const Map& records, CMyArray<Record*>& table, IdOf idOf, const Delegate<void(Record&)>& onKept) {
    table.Clear();
    table.reserve(static_cast<int>(records.size()));
    const int count = static_cast<int>(records.size());
    std::vector<Record*> listed;
    for (const auto& [name, record] : records) {
        int& id = idOf(*record);
        // The first record in map order keeps a contested id. With stored ids 2, 2 and 0, the
        // first record keeps 2, and the others wait in `listed` and then get 1 and 3.
        if (id >= 1 && id <= count + 1 && !(id - 1 < table.size() && table[id - 1])) {
            table.GrowSet(id - 1, record.get());
            if (onKept) onKept(*record);
        } else {
            listed.push_back(record.get());
        }
    }
    // Free slots are searched only after every valid stored id has its place, so a new id cannot
    // displace a stored one that comes later in the map.
    int search = table.FindNextNull(0);
    for (Record* record : listed) {
        const int slot = table.FindNextNull(search);
        table.GrowSet(slot, record);
        idOf(*record) = slot + 1;
        search = slot + 1;
    }
    return !listed.empty();
}

/// A reader past the end of its data: a damaged count then makes no records out of nothing.
bool Exhausted(const CSerialize& ar) {
    return ar.IsLoading() && static_cast<std::size_t>(ar.GetBufferSize()) >= ar.GetBuffer().size();
}

/// One of the overloads of CAtlasMng::SerializeIterator, as a delegate.
template <class Archive, class Record>
Delegate<void(Archive&, std::string&, std::shared_ptr<Record>&)> EntryOf() {
    return static_cast<void (*)(Archive&, std::string&, std::shared_ptr<Record>&)>(&CAtlasMng::SerializeIterator);
}

/// The sprite or the atlas map. A reader takes no more entries than its data could hold, as each takes at least the
/// four bytes of its key's length: a damaged count costs no time.
template <class Record>
void SerializeMap(CSerialize& ar, tsl::ordered_map<std::string, std::shared_ptr<Record>>& map) {
    if (!ar.IsLoading()) return ar.SerializeDictionary(map, EntryOf<CSerialize, Record>());
    const std::size_t stored = Serialization::CappedCount(ar.ReadInt32(0));
    // Capping the position at the data's length keeps the unsigned subtraction below from wrapping
    // round to a huge count.
    const std::size_t position = std::min<std::size_t>(ar.GetBufferSize(), ar.GetBuffer().size());
    // With 10 bytes left, a stored count of 1000 becomes 2.
    const std::size_t count = std::min(stored, (ar.GetBuffer().size() - position) / 4);
    map.clear();
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        std::shared_ptr<Record> value;
        CAtlasMng::SerializeIterator(ar, key, value);
        // The value stays null when SerializeIterator finds the data exhausted, so no empty record
        // is stored. A repeated key keeps its first place in the order but takes the later record.
        if (value) map.insert_or_assign(std::move(key), std::move(value));
    }
}

// Id 1 is slot 0. The range is tested before indexing, so 0 and negative ids answer null, as does
// a gap in the table.
template <class Table>
auto* AtSlot(const Table& table, int id) {
    return id >= 1 && id <= table.size() ? table[id - 1] : nullptr;
}

}  // namespace

CAtlasMng::CAtlasMng() : m_defTexAltas(std::make_shared<UITexAtlas>()) {
    // Unknown sprites are empty, so that what they draw has no size.
    m_defSprite.outer = {};
    m_defSprite.inner = {};
}

CAtlasMng::~CAtlasMng() {
    EndLife();
}

CAtlasMng* CAtlasMng::instance() {
    // A start component that outlives its manager blocks a second creation, so instance() can
    // return null.
    if (!*s_pAltasMng && !World::Current().Find<CAtlasMngStart>()) {
        if (const Ref<SceneObject> stale = SceneObject::Find(kStartObjectName)) DestroyNow(stale);
        const Ref<SceneObject> object = SceneObject::Create(kStartObjectName);
        if (Device::Current().playing) object->KeepAcrossScenes();
        object->hideFlags = kHiddenFlags;
        object->AddComponent<CAtlasMngStart>();
    }
    // Read only now, because adding the start component above is what creates the manager.
    CAtlasMng* mng = s_pAltasMng->get();
    if (mng) mng->AutoInit();
    return mng;
}

// Unlike instance(), this does not run AutoInit, so it never causes a configuration load.
CAtlasMng* CAtlasMng::instance_ptr() {
    return s_pAltasMng.Peek() ? s_pAltasMng->get() : nullptr;
}

void CAtlasMng::Quit() {
    // The object goes first, so that its component is not left driving a manager that has ended.
    if (const Ref<SceneObject> object = SceneObject::Find(kStartObjectName)) DestroyNow(object);
    if (s_pAltasMng.Peek()) s_pAltasMng->reset();
}

void CAtlasMng::AutoInit() {
    // The stamp is the number of sprites and atlases plus 10, so 3 sprites and 2 atlases give 15.
    // Even empty maps give 10, which differs from the initial 0. A first load that fails leaves
    // the stamp at 10, and later calls do not request it again.
    if (m_bInitCfg && n_nObjNumb == ObjectStamp()) return;
    m_bInitCfg = true;
    InitAltasCfg();
}

void CAtlasMng::InitAltasCfg() {
    m_bInitCfg = true;
    n_nObjNumb = ObjectStamp();
    if (!m_bLoadingCfg) FirstLod();
}

void CAtlasMng::InitAtlasMng() {
    InitAltasCfg();
}

void CAtlasMng::FirstLod() {
    if (m_bLoadingCfg) return;
    // Set before the loader starts, so that a nested call cannot start a second load. InitCfg
    // clears it, whatever the outcome.
    m_bLoadingCfg = true;
    CAtlasLoader::instance().StartInit(this, false);
}

void CAtlasMng::InitCfg(std::optional<ByteView> bytes) {
    // Once atlases exist the bytes are ignored, since Serialize would replace records that callers
    // may already point to; ReloadCfg is the way to update them.
    if (bytes && m_TexAtlas.empty()) {
        m_bInitCfg = true;
        ++m_nLoadNumb;
        CSerialize ar(SerializeType::read, *bytes);
        Serialize(ar);
        // Taken after Serialize, because the stamp counts the records just read.
        n_nObjNumb = ObjectStamp();
        MakeSpriteAtlasID();
    }
    m_bLoadingCfg = false;
}

void CAtlasMng::OnAfterDown() {
    CAtlasLoader::instance().StartInit(this, true);
}

void CAtlasMng::ReloadCfg(std::optional<ByteView> bytes) {
    if (!bytes) return;
    ++m_nLoadNumb;
    CSerialize ar(SerializeType::read, *bytes);
    // These reads repeat the start of Serialize by hand, so that an old configuration is turned
    // away before its records are parsed. A change to that layout must be made in both places.
    const std::uint8_t version = ar.ReadByte(0);
    const int saveCount = version >= 3 ? ar.ReadInt32(0) : 0;
    // An equal count is refused too: with 7 in use, 8 is taken and 7 is not. A record below
    // version 3 counts as 0.
    if (m_nFileVersion >= saveCount) return;

    ar.SetVersion(version);
    SpriteMap sprites;
    AtlasMap atlases;
    SerializeMap(ar, sprites);
    SerializeMap(ar, atlases);
    ar.Close();

    // Known atlases are adjusted in place, so pointers to them stay valid. Atlases absent from the
    // new configuration are kept.
    for (auto& [name, fresh] : atlases) {
        const auto known = m_TexAtlas.find(name);
        if (known == m_TexAtlas.end()) {
            m_TexAtlas.emplace(name, fresh);
            continue;
        }
        UITexAtlas& atlas = *known->second;
        atlas.AdjustAtlas(*fresh);
        // The load is handed the record itself: the new configuration may have moved the atlas to another id.
        if (atlas.m_material) CAtlasLoader::instance().StartLoatAtlas(this, known->second, true);
    }
    // The old sprite records are let go here while m_SpritePtr still points to them, so
    // MakeSpriteAtlasID has to run before any lookup by sprite id.
    m_AllSprite = std::move(sprites);
    m_nFileVersion = saveCount;
    MakeSpriteAtlasID();
}

bool CAtlasMng::MakeSpriteAtlasID() {
    // Passing no atlas only fills the texture maps. AssignIds calls this for atlases that keep
    // their stored id, not for those given a new one.
    const auto preload = [this](UITexAtlas& atlas) { LoadAltasTexByName(atlas.m_szAtlasName, nullptr); };
    const bool newAtlasIds =
        AssignIds<UITexAtlas>(m_TexAtlas, m_AtlasPtr, [](UITexAtlas& a) -> int& { return a.m_nAtlasID; }, preload);
    // Runs after the atlas ids are settled and overwrites the stored atlas id by name; a sprite
    // whose atlas is unknown gets 0.
    for (auto& [name, sprite] : m_AllSprite) sprite->m_nAtlasID = AtlasNameToID(sprite->m_szAtlasName);
    const bool newSpriteIds =
        AssignIds<UISpriteInfo>(m_AllSprite, m_SpritePtr, [](UISpriteInfo& s) -> int& { return s.m_nNameID; }, {});
    // Both results are computed beforehand, so that a new atlas id cannot short-circuit the
    // numbering of the sprites.
    return newAtlasIds || newSpriteIds;
}

// One routine for both directions: a reader replaces `version` with the stored one, which then
// decides whether a SaveCount follows. Sprites come before atlases.
void CAtlasMng::Serialize(CSerialize& ar) {
    std::uint8_t version = kWrittenVersion;
    ar.ReadWriteValue(version);
    if (version >= 3) ar.ReadWriteValue(m_nFileVersion);
    if (ar.IsLoading() && version < 3) m_nFileVersion = 0;
    ar.SetVersion(version);
    SerializeMap(ar, m_AllSprite);
    SerializeMap(ar, m_TexAtlas);
}

// Keeps the binary order under text labels, but both directions go through SerializeDictionary,
// without the entry limit that SerializeMap applies.
void CAtlasMng::SerializeToTxt(SerializeText& ar) {
    std::uint8_t version = kWrittenVersion;
    ar.ReadWriteValue("Version", version);
    if (version >= 3) ar.ReadWriteValue("SaveCount", m_nFileVersion);
    ar.SetVersion(version);
    ar.SerializeDictionary("AllSprite", m_AllSprite, EntryOf<SerializeText, UISpriteInfo>());
    ar.SerializeDictionary("AllAtlas", m_TexAtlas, EntryOf<SerializeText, UITexAtlas>());
}

void CAtlasMng::SerializeIterator(CSerialize& ar, std::string& key, std::shared_ptr<UISpriteInfo>& value) {
    // Leaving `value` null is the signal on which SerializeMap drops the entry.
    if (Exhausted(ar)) return;
    ar.ReadWriteValue(key);
    if (!value) value = std::make_shared<UISpriteInfo>();
    value->Serailize(ar);
}

void CAtlasMng::SerializeIterator(CSerialize& ar, std::string& key, std::shared_ptr<UITexAtlas>& value) {
    if (Exhausted(ar)) return;
    ar.ReadWriteValue(key);
    if (!value) value = std::make_shared<UITexAtlas>();
    value->Serailize(ar);
}

void CAtlasMng::SerializeIterator(SerializeText& ar, std::string& key, std::shared_ptr<UISpriteInfo>& value) {
    ar.ReadWriteValue("Sprite", key);
    if (!value) value = std::make_shared<UISpriteInfo>();
    value->SerializeToTxt(ar);
}

void CAtlasMng::SerializeIterator(SerializeText& ar, std::string& key, std::shared_ptr<UITexAtlas>& value) {
    ar.ReadWriteValue("Atlas", key);
    if (!value) value = std::make_shared<UITexAtlas>();
    value->SerializeToTxt(ar);
}

// A record stored under the empty name stays out of the lookups by name.
UISpriteInfo* CAtlasMng::GetSprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    const auto found = m_AllSprite.find(name);
    return found != m_AllSprite.end() ? found->second.get() : nullptr;
}

// The pointers follow the map's order and last only until a reload replaces the sprites.
std::vector<UISpriteInfo*> CAtlasMng::GetAllSprite() const {
    std::vector<UISpriteInfo*> all;
    all.reserve(m_AllSprite.size());
    for (const auto& [name, sprite] : m_AllSprite) all.push_back(sprite.get());
    return all;
}

UITexAtlas* CAtlasMng::GetAltas(const std::string& name) const {
    if (name.empty()) return nullptr;
    const auto found = m_TexAtlas.find(name);
    return found != m_TexAtlas.end() ? found->second.get() : nullptr;
}

// The result points into the sprite record, so copy the name if it must outlast a reload.
const std::string* CAtlasMng::GetAtlasNameBySpriteName(const std::string& name) const {
    const UISpriteInfo* sprite = GetSprite(name);
    return sprite ? &sprite->m_szAtlasName : nullptr;
}

int CAtlasMng::SpriteNameToID(const std::string& name) const {
    const UISpriteInfo* sprite = GetSprite(name);
    return sprite ? sprite->m_nNameID : 0;
}

int CAtlasMng::GetSpriteAtlasID(const std::string& name) const {
    const UISpriteInfo* sprite = GetSprite(name);
    return sprite ? sprite->m_nAtlasID : 0;
}

int CAtlasMng::AtlasNameToID(const std::string& name) const {
    const UITexAtlas* atlas = GetAltas(name);
    return atlas ? atlas->m_nAtlasID : 0;
}

UISpriteInfo* CAtlasMng::GetSpriteByID(int id) const {
    return AtSlot(m_SpritePtr, id);
}

UISpriteInfo* CAtlasMng::GetSafeSpriteByID(int id) const {
    UISpriteInfo* sprite = GetSpriteByID(id);
    // Every unknown id shares this one record, so writing through the result would change what all
    // of them see.
    return sprite ? sprite : const_cast<UISpriteInfo*>(&m_defSprite);
}

UITexAtlas* CAtlasMng::GetAtlasByID(int id) const {
    return AtSlot(m_AtlasPtr, id);
}

// Two table steps: for sprite 5 with atlas id 2, it reads m_SpritePtr[4] and then m_AtlasPtr[1]. A
// miss at either step answers null.
UITexAtlas* CAtlasMng::FastGetAtlasBySpriteID(int id) const {
    const UISpriteInfo* sprite = GetSpriteByID(id);
    return sprite ? GetAtlasByID(sprite->m_nAtlasID) : nullptr;
}

UITexAtlas* CAtlasMng::GetSafeAltasBySpriteID(int id) const {
    UITexAtlas* atlas = FastGetAtlasBySpriteID(id);
    return atlas ? atlas : m_defTexAltas.get();
}

int CAtlasMng::GetAtlasIDBySpriteID(int id) const {
    const UISpriteInfo* sprite = GetSpriteByID(id);
    return sprite ? sprite->m_nAtlasID : 0;
}

int CAtlasMng::GetSpriteWidth(int id) const {
    const UISpriteInfo* sprite = GetSpriteByID(id);
    return sprite ? RoundedSize(sprite->outer.width) : 0;
}

int CAtlasMng::GetSpriteHeight(int id) const {
    const UISpriteInfo* sprite = GetSpriteByID(id);
    return sprite ? RoundedSize(sprite->outer.height) : 0;
}

bool CAtlasMng::IsLoadAtlasBySpriteID(int id) const {
    const UITexAtlas* atlas = FastGetAtlasBySpriteID(id);
    return atlas && atlas->m_material;
}

int CAtlasMng::GetAtlasRefBySpriteID(int id) const {
    const UITexAtlas* atlas = FastGetAtlasBySpriteID(id);
    return atlas ? atlas->m_nRef : 0;
}

int CAtlasMng::GetSpriteAtlasVersion(int id) const {
    const UITexAtlas* atlas = FastGetAtlasBySpriteID(id);
    return atlas ? atlas->m_nVersion : 0;
}

UITexAtlas* CAtlasMng::GetAltasBySpriteID(int id) {
    UITexAtlas* atlas = FastGetAtlasBySpriteID(id);
    // The atlas is returned without waiting for the request, so its material may still be null.
    if (atlas && !atlas->m_material) QueryAltasTex(atlas, nullptr);
    return atlas;
}

UITexAtlas* CAtlasMng::GetAltasBySpriteName(const std::string& name) {
    const UISpriteInfo* sprite = GetSprite(name);
    return sprite ? GetAltasBySpriteID(sprite->m_nNameID) : nullptr;
}

// Turns a bare pointer into shared ownership, so that a holder can keep the record alive.
std::shared_ptr<UITexAtlas> CAtlasMng::RecordOf(const UITexAtlas* atlas) const {
    if (!atlas) return nullptr;
    const auto byName = m_TexAtlas.find(atlas->m_szAtlasName);
    // The address is compared as well, since the name may lead to a different record; the scan
    // below then finds an atlas stored under another key.
    if (byName != m_TexAtlas.end() && byName->second.get() == atlas) return byName->second;
    for (const auto& [name, record] : m_TexAtlas) {
        if (record.get() == atlas) return record;
    }
    // The default atlas is in no map and is matched separately. A pointer the manager does not own
    // answers null.
    return atlas == m_defTexAltas.get() ? m_defTexAltas : nullptr;
}
