/* libpng_dump FILE.png OUT.bmp: what pngdump does for the benchmark images, written with
 * libpng's public API as a small C program would: decodes to blue-green-red (alpha dropped) or
 * to 8-bit palette indices and writes the same BMP. The rows are decoded straight into the
 * BMP's bottom-up layout, which then goes out in one piece. */
#include <fcntl.h>
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Stores the low byte first whatever the machine's byte order, as BMP requires: 0x1234 becomes 34
   12. */
static void PutU16(uint8_t* out, uint32_t value) {
    out[0] = (uint8_t)value;
    out[1] = (uint8_t)(value >> 8);
}

static void PutU32(uint8_t* out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out + 2, value >> 16);
}

/* write may take only part of the buffer, so the loop carries on from where it stopped. Returns 1
   when everything is out, 0 on an error or when no progress is made. */
static int WriteAll(int file, const uint8_t* bytes, size_t count) {
    while (count != 0) {
        const ssize_t done = write(file, bytes, count);
        if (done <= 0) return 0;
        bytes += done;
        count -= (size_t)done;
    }
    return 1;
}

/* BITMAPFILEHEADER, BITMAPINFOHEADER and the palette as blue, green, red, 0. */
static void PutHeaders(uint8_t* out, uint32_t width, uint32_t height, uint32_t bits,
                       size_t imageSize, const png_color* palette, int colours) {
    /* Where the pixels begin: 54 without a palette, 54 + 1024 = 1078 with 256 colours. main
       computes the same offset for its row pointers, so the two must change together. */
    const uint32_t offset = (uint32_t)(14 + 40 + 4 * colours);
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out + 2, (uint32_t)(offset + imageSize));
    PutU32(out + 6, 0);
    PutU32(out + 10, offset);
    PutU32(out + 14, 40);
    PutU32(out + 18, width);
    PutU32(out + 22, height); /* positive: bottom-up */
    PutU16(out + 26, 1);
    PutU16(out + 28, bits);
    PutU32(out + 30, 0); /* BI_RGB */
    PutU32(out + 34, (uint32_t)imageSize);
    PutU32(out + 38, 0);
    PutU32(out + 42, 0);
    PutU32(out + 46, (uint32_t)colours);
    PutU32(out + 50, 0);
    for (int i = 0; i < colours; ++i) {
        uint8_t* entry = out + 54 + 4 * i;
        entry[0] = palette[i].blue;
        entry[1] = palette[i].green;
        entry[2] = palette[i].red;
        entry[3] = 0;
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: libpng_dump FILE.png OUT.bmp\n", stderr);
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL) {
        perror(argv[1]);
        return 1;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    uint8_t* bmp = NULL;
    png_bytep* rows = NULL;
    /* With no handlers of its own, an error in any libpng call below jumps back here, png_error
       for failed allocations included. Leaving main ends the process, which releases whatever was
       held. */
    if (setjmp(png_jmpbuf(png))) return 1; /* libpng has printed why */
    png_init_io(png, in);
    png_read_info(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    /* The layout below knows only 1 or 3 bytes per pixel, so other formats are turned away before
       anything is allocated. */
    if (png_get_bit_depth(png, info) != 8 ||
        (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGBA &&
         colourType != PNG_COLOR_TYPE_PALETTE)) {
        fputs("libpng_dump: only 8-bit truecolour and palette images\n", stderr);
        return 1;
    }
    png_colorp palette = NULL;
    int colours = 0;
    /* The palette belongs to info, so png_destroy_read_struct has to wait until PutHeaders has
       copied it. For truecolour colours stays 0 and no palette is written. */
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png, info, &palette, &colours);
    png_set_bgr(png);
    png_set_strip_alpha(png);
    /* Lets png_read_image run all the Adam7 passes. Like the two transforms above, it must precede
       png_read_update_info. */
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const uint32_t bits = colourType == PNG_COLOR_TYPE_PALETTE ? 8 : 24;
    /* Rounds the row up to a multiple of 4 bytes, as BMP demands: 5 pixels of 24 bits take 15
       bytes, so the stride is 16. */
    const size_t stride = ((size_t)width * bits / 8 + 3) & ~(size_t)3;
    const size_t offset = 14 + 40 + 4 * (size_t)colours;
    const size_t imageSize = stride * height;
    /* calloc: the rows' padding stays zero. */
    bmp = calloc(offset + imageSize, 1);
    /* malloc(0) may return NULL, so a height of 0 still asks for one pointer and NULL always means
       failure. */
    rows = malloc(sizeof *rows * (height != 0 ? height : 1));
    if (bmp == NULL || rows == NULL) png_error(png, "out of memory");
    /* The top row goes last in the file: with height 3, row 0 starts 2 strides into the pixels and
       row 2 at their beginning. */
    for (uint32_t y = 0; y < height; ++y) rows[y] = bmp + offset + (height - 1 - y) * stride;
    png_read_image(png, rows);
    png_read_end(png, NULL);
    PutHeaders(bmp, width, height, bits, imageSize, palette, colours);

    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const int written = out >= 0 && WriteAll(out, bmp, offset + imageSize);
    /* close runs whenever open succeeded, even after a failed write, and its result counts because
       some write errors only show up there. */
    if (out < 0 || close(out) != 0 || !written) {
        perror(argv[2]);
        return 1;
    }
    png_destroy_read_struct(&png, &info, NULL);
    fclose(in);
    free(rows);
    free(bmp);
    return 0;
}
