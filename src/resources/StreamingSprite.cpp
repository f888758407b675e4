/*
 * Keeps an image component in step with an address that may change at any time. OnFrame starts
 * UpdateImage whenever the last one has ended, and UpdateImage returns at once if there is nothing
 * to do. The load itself is a web request on a file address, with decoding on a worker.
 */
#include "resources/StreamingSprite.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "platform/async/Time.h"
#include "platform/async/Workers.h"
#include "platform/device/Device.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

void StreamingSprite::OnCreate() {
    m_rawImage = sceneObject()->GetComponent<RawImage>();
    m_image = sceneObject()->GetComponent<Image>();
    SetDefault();
    UpdateImageHandle = UpdateImage();
}

void StreamingSprite::OnFrame() {
    // One update runs at a time, so an address set during a load is taken up after that load has
    // ended.
    if (UpdateImageHandle.done()) UpdateImageHandle = UpdateImage();
}

void StreamingSprite::SetDefault() {
    if (!defaultSprite) return;
    if (m_rawImage) m_rawImage->texture = defaultSprite->texture();
    if (m_image) m_image->sprite(defaultSprite);
}

Task<> StreamingSprite::UpdateImage() {
    if (url.empty() || url == lastUrl || WaitsToRetry()) co_return;
    // The address may change during the wait; success and failure are both noted for the one that
    // was loaded.
    const std::string address = url;
    const std::string path = (Device::Current().streamingAssetsFolder() / address).string();
    Ref<Texture> texture;
    try {
        texture = co_await LoadTextureAsync("file://" + path);
    } catch (const std::exception&) {
        const bool again = m_failedUrl == address;
        m_failedUrl = address;
        // Repeated failures of one address wait 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is
        // cut to the limit. Another address starts at 1 again.
        m_retryDelay = again ? std::min(m_retryDelay * 2, kLongestRetrySeconds) : kFirstRetrySeconds;
        m_retryAt = Time::realTime() + m_retryDelay;
        throw;
    }
    m_failedUrl.clear();

    if (m_rawImage) m_rawImage->texture = texture;
    if (m_image) {
        const Rect whole{0, 0, float(texture->width()), float(texture->height())};
        m_image->sprite(Make<Sprite>(texture, whole, Sprite::kCentre));
        if (setNativeSize) m_image->SetNativeSize();
    }
    // Set last, so a failed load leaves the address different from lastUrl and it is tried again.
    lastUrl = address;
}

bool StreamingSprite::WaitsToRetry() const {
    return url == m_failedUrl && Time::realTime() < m_retryAt;
}

Task<Ref<Texture>> StreamingSprite::LoadTextureAsync(std::string url) {
    const WebResponse response = co_await WebRequest{.url = url}.Send();
    if (!response.succeeded()) throw std::runtime_error(fmt::format("{} cannot be loaded: {}", url, response.error));
    auto texture = Make<Texture>(2, 2);
    Result<Bitmap> picture = co_await Workers::Run([body = response.body] { return DecodeImage(body); });
    if (picture) texture->bitmap(std::move(*picture));
    co_return texture;
}
