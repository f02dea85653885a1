# frozen_string_literal: true

require 'zlib'

# The host's colourised textures for PNG images: 8-bit RGB or RGBA, not interlaced, every row
# filter undone. The pixels are scaled channel by channel so that the image's average colour
# becomes the material's; the result is written with unfiltered rows.
module TexturePng
  SIGNATURE = "\x89PNG\r\n\x1A\n".b

  module_function

  # The colourised PNG of `data`, or nil when it is not a PNG this reads.
  def colorize(data, color)
    image = decode(data)
    return nil unless image

    width, height, channels, pixels = image
    count = width * height
    return nil if count.zero?

    average = (0...3).map { |c| (0...count).sum { |i| pixels[i * channels + c] }.to_f / count }
    scale = (0...3).map { |c| average[c].positive? ? color[c] / average[c] : 0.0 }
    (0...count).each do |i|
      3.times { |c| pixels[i * channels + c] = [(pixels[i * channels + c] * scale[c]).round, 255].min }
    end
    encode(width, height, channels, pixels)
  end

  def decode(data)
    data = data.b
    return nil unless data.start_with?(SIGNATURE)

    offset = SIGNATURE.bytesize
    header = nil
    compressed = +''.b
    while offset + 8 <= data.bytesize
      length, type = data[offset, 8].unpack('Na4')
      body = data[offset + 8, length]
      return nil if body.nil? || body.bytesize != length

      header = body.unpack('NNC5') if type == 'IHDR'
      compressed << body if type == 'IDAT'
      offset += 12 + length
      break if type == 'IEND'
    end
    return nil unless header

    width, height, depth, colour_type, _compression, _filter, interlace = header
    return nil unless depth == 8 && [2, 6].include?(colour_type) && interlace.zero?
    return nil if width > 8192 || height > 8192

    channels = colour_type == 2 ? 3 : 4
    raw = Zlib::Inflate.inflate(compressed).bytes
    stride = width * channels
    return nil if raw.length < height * (stride + 1)

    pixels = Array.new(height * stride, 0)
    height.times do |y|
      filter = raw[y * (stride + 1)]
      stride.times do |x|
        value = raw[y * (stride + 1) + 1 + x]
        left = x >= channels ? pixels[y * stride + x - channels] : 0
        up = y.positive? ? pixels[(y - 1) * stride + x] : 0
        corner = x >= channels && y.positive? ? pixels[(y - 1) * stride + x - channels] : 0
        value += case filter
                 when 0 then 0
                 when 1 then left
                 when 2 then up
                 when 3 then (left + up) / 2
                 when 4 then paeth(left, up, corner)
                 else return nil
                 end
        pixels[y * stride + x] = value & 0xFF
      end
    end
    [width, height, channels, pixels]
  rescue Zlib::Error
    nil
  end

  def paeth(left, up, corner)
    estimate = left + up - corner
    distances = [(estimate - left).abs, (estimate - up).abs, (estimate - corner).abs]
    return left if distances[0] <= distances[1] && distances[0] <= distances[2]

    distances[1] <= distances[2] ? up : corner
  end

  def encode(width, height, channels, pixels)
    chunk = ->(type, body) { [body.bytesize].pack('N') + type + body + [Zlib.crc32(type + body)].pack('N') }
    stride = width * channels
    rows = (0...height).map { |y| [0].pack('C') + pixels[y * stride, stride].pack('C*') }.join
    SIGNATURE + chunk.call('IHDR', [width, height, 8, channels == 3 ? 2 : 6, 0, 0, 0].pack('NNC5')) +
      chunk.call('IDAT', Zlib::Deflate.deflate(rows)) + chunk.call('IEND', '')
  end
end
