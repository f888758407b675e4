/*
 * Runs a package against a local server over content that the test itself publishes. Add writes
 * source files, Publish turns them into a version under cdn/CDN/PC, and the server serves cdn, so
 * its /CDN/PC addresses lead to that publication. Open, UpdateManifest and Download then drive the
 * package, stepping the engine through Await until each operation is done.
 */
#include "support/PackageTest.h"

#include <algorithm>
#include <random>

#include "platform/assets/TextAsset.h"
#include "platform/base/Files.h"
#include "platform/packages/PackageManager.h"
#include "qel-content/Publisher.h"

namespace Testing {

using namespace Platform;

PackageTest::PackageTest() : remote(std::make_shared<Remote>()) {
    std::filesystem::create_directories(folder / "content");
    server.Serve(folder / "cdn");
    // Both addresses start out the same; a test can change either one, since the package shares
    // this object.
    remote->main = remote->fallback = server.url("/CDN/PC");
    PackageManager::Initialize();
}

PackageTest::~PackageTest() {
    // The engine's objects point to the server and to the package.
    Quit();
}

void PackageTest::Add(const std::string& address, std::string_view content) const {
    folder.Write("content/" + address, content);
}

Manifest PackageTest::Publish(const std::string& version, const IEncryptionServices* encryption) const {
    return Content::Publish(
        {.source = folder / "content", .version = version, .folder = folder / "cdn/CDN/PC", .encryption = encryption});
}

std::string PackageTest::Incompressible(std::size_t size) {
    // The fixed seed restarts the same sequence in each call.
    std::mt19937 random(7);
    std::string bytes(size, 0);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

std::string PackageTest::Published(const BundleInfo& bundle) const {
    // PathOf begins with a slash, so a file named a is read from cdn/CDN/PC/a.
    return folder.Read("cdn" + PathOf(bundle.fileName()));
}

void PackageTest::Open(PackageSetup setup) {
    if (!setup.remote) setup.remote = remote;
    package = PackageManager::Create("Brume");
    const Ref<Operation> initialized = package->Initialize(std::move(setup));
    if (!Succeeds(initialized)) throw std::runtime_error(initialized->error());
}

void PackageTest::Close() {
    // The task is kept because the package is removed before the closing has been awaited.
    const Task<> closed = package->Close();
    PackageManager::Remove(package);
    Await(closed);
}

void PackageTest::UpdateManifest() {
    const auto version = package->RequestVersion(5);
    if (!Succeeds(version)) throw std::runtime_error(version->error());
    // Asks for the version just received, so the first request has to succeed before this one.
    const Ref<Operation> manifest = package->UpdateManifest(version->result(), 5);
    if (!Succeeds(manifest)) throw std::runtime_error(manifest->error());
}

Ref<Downloader> PackageTest::Download(DownloadLimits limits, std::vector<std::string> tags) {
    const Ref<Downloader> downloader = Await(package->CreateDownloader(std::move(tags), limits));
    downloader->Begin();
    // Waits for the end only: a failed download does not throw here, and the caller reads the
    // outcome from the downloader.
    Await(downloader->task());
    return downloader;
}

bool PackageTest::Succeeds(const Ref<Operation>& operation) {
    Await(operation->task());
    return operation->succeeded();
}

std::string PackageTest::Load(const std::string& address) {
    const Ref<PackageHandle> handle = package->LoadAsset<TextAsset>(address);
    if (!Succeeds(handle)) return handle->error();
    // Taken into a string of its own before the release, so the answer does not depend on the
    // asset staying loaded.
    std::string text = handle->object().As<TextAsset>()->text();
    handle->Release();
    return text;
}

std::vector<std::string> PackageTest::Cached() const {
    std::vector<std::string> names;
    for (const auto& path : ListFolder(cacheFolder())) names.push_back(path.filename().string());
    // Makes the result independent of the order in which the folder is listed.
    std::ranges::sort(names);
    return names;
}

}  // namespace Testing
