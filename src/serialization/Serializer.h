#pragma once

#include "serialization/BoundFile.h"

namespace Serialization {

/// What CSerialize and SerializeText share: a stream, the mode, the record's version and the output to a file.
/// One thread at a time.
template <class Stream>
class Serializer {
public:
    bool IsLoading() const { return m_arType == SerializeType::read; }

    /// The version is the record code's to set, test and store; the serializer only carries it.
    void SetVersion(int nVersion) { m_nVersion = nVersion; }
    int GetVersion() const { return m_nVersion; }

    /// The stream's whole buffer, of which the first GetBufferSize() bytes are the output.
    Platform::ByteView GetBuffer() const { return m_arFile.GetBuffer(); }
    int GetBufferSize() const { return m_arFile.GetBufferSize(); }
    /// Just those bytes. Valid until the next write or reset.
    Platform::ByteView written() const {
        return GetBuffer().first(std::min<std::size_t>(GetBufferSize(), GetBuffer().size()));
    }

    /// Moves the output to the bound file: in write mode the first flush replaces the file, and every other flush
    /// appends. On false the output is kept, and the flush can be tried again. A reader, or a serializer without a
    /// file, does nothing.
    bool Flush() {
        if (!m_file || IsLoading()) return true;
        if (!m_file.Store(m_arType, written())) return false;
        m_arFile.Flush();
        return true;
    }

    /// Flushes, lets go of the file and turns to read mode. On false the output is still in the buffer.
    bool Close() {
        const bool flushed = Flush();
        m_file = {};
        m_arType = SerializeType::read;
        return flushed;
    }

    int m_nVersion = 0;

protected:
    template <class... Source>
    explicit Serializer(SerializeType arType, const Source&... source)
        : m_arFile(arType, source...), m_arType(arType) {}
    ~Serializer() { Close(); }

    /// A reader starts on the file's content.
    void Bind(const std::filesystem::path& szFileName) {
        m_file = BoundFile(szFileName);
        if (!IsLoading()) return;
        const Platform::Bytes content = m_file.Load();
        m_arFile.Copy(content, Stream::CheckedSize(content.size()));
    }

    Stream m_arFile;
    SerializeType m_arType;

private:
    BoundFile m_file;
};

}  // namespace Serialization
