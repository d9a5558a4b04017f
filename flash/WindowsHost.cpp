#include "flash/WindowsHost.h"

#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <limits>

#include "flash/AcmMp3Decoder.h"

namespace flash {

namespace {

// Releases a COM interface pointer on scope exit.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// COM for this thread while a decode runs; the control's thread may or may not have it already.
class ComScope {
public:
    ComScope() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialized_) CoUninitialize();
    }

private:
    bool initialized_;
};

}  // namespace

std::optional<swf::Image> WindowsHost::decodeJpeg(std::span<const uint8_t> data) const {
    return decode(data);
}

std::optional<swf::Image> WindowsHost::decodePng(std::span<const uint8_t> data) const {
    return decode(data);
}

bool WindowsHost::decodeMp3(std::span<const uint8_t> frames, swf::DecodedSound& out) const {
    return decodeMp3WithAcm(frames, out);
}

std::optional<swf::Image> WindowsHost::decode(std::span<const uint8_t> data) const {
    if (data.empty() || data.size() > std::numeric_limits<DWORD>::max()) return std::nullopt;
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))))
        return std::nullopt;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                            static_cast<DWORD>(data.size()))))
        return std::nullopt;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.Out())))
        return std::nullopt;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Out()))) return std::nullopt;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || !swf::isDecodableSize(width, height))
        return std::nullopt;
    // Premultiplied BGRA in memory is 0xAARRGGBB in a little-endian word: the engine's layout.
    ComPtr<IWICBitmapSource> converted;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), converted.Out())))
        return std::nullopt;
    swf::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(size_t(width) * height);
    UINT stride = width * 4;
    if (FAILED(converted->CopyPixels(nullptr, stride, static_cast<UINT>(image.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(image.pixels.data()))))
        return std::nullopt;
    return image;
}

}  // namespace flash
